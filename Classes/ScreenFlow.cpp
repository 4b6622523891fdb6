#include "ScreenFlow.h"

#include <string_view>
#include <vector>

#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Normal_View_Done.h"
#include "Normal_View_Done_Boy.h"
#include "SplashActivity.h"
#include "TaskGuide.h"
#include "Tongue_view.h"
#include "Tongue_view_Boy.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "director/director.h"
#include "director/transition.h"

using namespace sprout;

namespace flow {

namespace {

// The sounds each screen plays (null-terminated): they are decoded in the
// background as soon as the screen can be reached in one step, so a tap on the
// new screen never waits for a decode.
constexpr const char* kSplashSounds[] = {nullptr};
constexpr const char* kHomeSounds[] = {"touch-sound.m4a", "BtnpressSound.mp3", nullptr};
constexpr const char* kLevelSounds[] = {"BtnpressSound.mp3", nullptr};
constexpr const char* kTeethSounds[] = {"Green_Brush.m4a", "Water_Shower.m4a", "cavity soumd for teeth.m4a",
                                        "geams cleaner machine voice.mp3", "REMOVE_DOTS.mp3", "WATER_REMOVER.mp3",
                                        "GERMS_KILLING_FOR_DENT.mp3", "braces.mp3", "Next_Click_Sound.mp3",
                                        "BtnpressSound.mp3", guide::TaskGuide::kChime, nullptr};
constexpr const char* kTongueSounds[] = {"SPRAY SOUND.mp3", "cavity sound for tongue.mp3",
                                         "GERMS REMOVER FOR TONGUE.mp3", "GERMS_KILLING_FOR_DENT.mp3",
                                         "BtnpressSound.mp3", guide::TaskGuide::kChime, nullptr};
constexpr const char* kFinishedSounds[] = {"clap123.m4a", "BtnpressSound.mp3", nullptr};

struct Factory {
    const char* name;
    Scene* (*scene)();
    const char* const* sounds;
    const char* music = nullptr;  // the track the screen starts: opened ahead, never held decoded
};

// By ScreenId.
constexpr Factory kFactories[] = {
    {"SplashActivity", &SplashActivity::scene, kSplashSounds, "main and bg.mp3"},
    {"HelloWorld", &HelloWorld::scene, kHomeSounds},
    {"Level_Screen", &Level_Screen::scene, kLevelSounds},
    {"Dent_View", &Dent_View::scene, kTeethSounds},
    {"Dent_View_Boy", &Dent_View_Boy::scene, kTeethSounds},
    {"Tongue_view", &Tongue_view::scene, kTongueSounds},
    {"Tongue_view_Boy", &Tongue_view_Boy::scene, kTongueSounds},
    {"Normal_View_Done", &Normal_View_Done::scene, kFinishedSounds},
    {"Normal_View_Done_Boy", &Normal_View_Done_Boy::scene, kFinishedSounds},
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

void prefetchSoundsOf(ScreenId id, std::vector<std::string_view>& wanted) {
    const Factory* f = factoryOf(id);
    if (!f) return;
    for (const char* const* s = f->sounds; *s; ++s) {
        AudioEngine::instance().prefetch(*s);
        wanted.emplace_back(*s);
    }
    if (f->music) AudioEngine::instance().prefetchMusic(f->music);
}

// The sounds of the screen being entered and of every screen one step on are
// decoded ahead; those of screens further away are let go (decoded again
// ahead when they come within a step).
void prefetchAround(ScreenId id) {
    std::vector<std::string_view> wanted;
    prefetchSoundsOf(id, wanted);
    for (const Way& w : kWays)
        if (w.from == id) prefetchSoundsOf(w.to, wanted);
    AudioEngine::instance().releaseEffectsExcept(wanted);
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

Scene* first() {
    Scene* splash = build(ScreenId::SplashActivity);
    prefetchAround(ScreenId::SplashActivity);
    return splash;
}

bool go(ScreenId from, Trigger trigger) {
    const Way* way = find(from, trigger);
    if (!way) {
        log("flow: %s has no way out on trigger %d; the screen stays", nameOf(from), static_cast<int>(trigger));
        return false;
    }
    Scene* target = build(way->to);
    prefetchAround(way->to);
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
