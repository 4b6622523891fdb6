#include "ScreenFlow.h"

#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Normal_View_Done.h"
#include "Normal_View_Done_Boy.h"
#include "SplashActivity.h"
#include "Tongue_view.h"
#include "Tongue_view_Boy.h"
#include "base/log.h"
#include "director/director.h"
#include "director/transition.h"

using namespace sprout;

namespace flow {

namespace {

struct Factory {
    const char* name;
    Scene* (*scene)();
};

// By ScreenId.
constexpr Factory kFactories[] = {
    {"SplashActivity", &SplashActivity::scene},
    {"HelloWorld", &HelloWorld::scene},
    {"Level_Screen", &Level_Screen::scene},
    {"Dent_View", &Dent_View::scene},
    {"Dent_View_Boy", &Dent_View_Boy::scene},
    {"Tongue_view", &Tongue_view::scene},
    {"Tongue_view_Boy", &Tongue_view_Boy::scene},
    {"Normal_View_Done", &Normal_View_Done::scene},
    {"Normal_View_Done_Boy", &Normal_View_Done_Boy::scene},
};
constexpr int kScreens = static_cast<int>(sizeof kFactories / sizeof kFactories[0]);
static_assert(kScreens == static_cast<int>(ScreenId::Normal_View_Done_Boy) + 1, "one factory per screen");

using S = ScreenId;
using T = Trigger;
constexpr Transition kNone = Transition::None;

// Twins come in pairs, the girl's row first. What is done on the way (sounds,
// host calls) belongs to the screen that leaves; the "stays" rows of the flow
// (the splash's more-apps page, the back key of splash and home) are no ways.
constexpr Way kWays[] = {
    {S::SplashActivity, T::Play, S::HelloWorld, kNone, 0.f},
    {S::HelloWorld, T::Play, S::Level_Screen, kNone, 0.f},
    {S::Level_Screen, T::Boy, S::Dent_View_Boy, Transition::Fade, 1.0f},
    {S::Level_Screen, T::Girl, S::Dent_View, Transition::Fade, 1.0f},
    {S::Level_Screen, T::Home, S::HelloWorld, kNone, 0.f},
    {S::Level_Screen, T::Back, S::HelloWorld, kNone, 0.f},
    {S::Level_Screen, T::HostMessage, S::HelloWorld, kNone, 0.f},

    {S::Dent_View, T::NextView, S::Tongue_view, kNone, 0.f},
    {S::Dent_View_Boy, T::NextView, S::Tongue_view_Boy, kNone, 0.f},
    {S::Dent_View, T::Home, S::HelloWorld, kNone, 0.f},
    {S::Dent_View_Boy, T::Home, S::HelloWorld, kNone, 0.f},
    {S::Dent_View, T::Level, S::Level_Screen, kNone, 0.f},
    {S::Dent_View_Boy, T::Level, S::Level_Screen, kNone, 0.f},
    {S::Dent_View, T::Back, S::Level_Screen, kNone, 0.f},
    {S::Dent_View_Boy, T::Back, S::Level_Screen, kNone, 0.f},

    {S::Tongue_view, T::TreatmentEnd, S::Normal_View_Done, Transition::ProgressInOut, 1.0f},
    {S::Tongue_view_Boy, T::TreatmentEnd, S::Normal_View_Done_Boy, Transition::ProgressInOut, 1.0f},
    {S::Tongue_view, T::Home, S::HelloWorld, kNone, 0.f},
    {S::Tongue_view_Boy, T::Home, S::HelloWorld, kNone, 0.f},
    {S::Tongue_view, T::Level, S::Level_Screen, kNone, 0.f},
    {S::Tongue_view_Boy, T::Level, S::Level_Screen, kNone, 0.f},
    {S::Tongue_view, T::Back, S::Level_Screen, kNone, 0.f},
    {S::Tongue_view_Boy, T::Back, S::Level_Screen, kNone, 0.f},

    {S::Normal_View_Done, T::Home, S::HelloWorld, kNone, 0.f},
    {S::Normal_View_Done_Boy, T::Home, S::HelloWorld, kNone, 0.f},
    {S::Normal_View_Done, T::Back, S::Level_Screen, kNone, 0.f},
    {S::Normal_View_Done_Boy, T::Back, S::Level_Screen, kNone, 0.f},
};

const Factory* factoryOf(ScreenId id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < kScreens ? &kFactories[i] : nullptr;
}

}  // namespace

const Way* ways() { return kWays; }
int wayCount() { return static_cast<int>(sizeof kWays / sizeof kWays[0]); }

const Way* find(ScreenId from, Trigger trigger) {
    for (const Way& w : kWays)
        if (w.from == from && w.trigger == trigger) return &w;
    return nullptr;
}

const char* nameOf(ScreenId id) {
    const Factory* f = factoryOf(id);
    return f ? f->name : "?";
}

Scene* build(ScreenId id) {
    const Factory* f = factoryOf(id);
    return f ? f->scene() : nullptr;
}

Scene* first() { return build(ScreenId::SplashActivity); }

bool go(ScreenId from, Trigger trigger) {
    const Way* way = find(from, trigger);
    if (!way) {
        log("flow: %s has no way out on trigger %d; the screen stays", nameOf(from), static_cast<int>(trigger));
        return false;
    }
    Scene* target = build(way->to);
    switch (way->transition) {
    case Transition::None:
        break;
    case Transition::Fade:
        target = TransitionFade::create(way->seconds, target);
        break;
    case Transition::ProgressInOut:
        target = TransitionProgressInOut::create(way->seconds, target);
        break;
    }
    Director::instance().replaceScene(target);
    return true;
}

}  // namespace flow
