// The flow table: every way between the screens, for both patients, and what
// taking a way does (the target's freshly built scene, through its transition);
// a way the table does not have changes nothing.

#include <set>
#include <string>
#include <tuple>

#include "ScreenFlow.h"
#include "director/transition.h"
#include "shell_fixture.h"

using namespace sprout;
using namespace shell_test;

namespace {

using flow::ScreenId;
using flow::Transition;
using flow::Trigger;

// Every way of the game, written out here rather than read from the table.
struct Expected {
    // The screen a way leaves. Together with the trigger it is the key of a row, so no pair may
    // occur twice.
    ScreenId from;
    Trigger trigger;
    // The target is a name and not a ScreenId, so that one string can be compared with the table,
    // the recorded scene changes and the screen that ends up running.
    const char* to;
    Transition transition;
};
// A way added to or taken from the flow table needs the same change here, or the count in the
// first test no longer agrees.
const Expected kExpected[] = {
    {ScreenId::SplashActivity, Trigger::Play, "HelloWorld", Transition::None},
    {ScreenId::HelloWorld, Trigger::Play, "Level_Screen", Transition::None},
    {ScreenId::Level_Screen, Trigger::Boy, "Dent_View_Boy", Transition::Fade},
    {ScreenId::Level_Screen, Trigger::Girl, "Dent_View", Transition::Fade},
    {ScreenId::Level_Screen, Trigger::Home, "HelloWorld", Transition::None},
    {ScreenId::Level_Screen, Trigger::Back, "HelloWorld", Transition::None},
    {ScreenId::Level_Screen, Trigger::HostMessage, "HelloWorld", Transition::None},
    {ScreenId::Dent_View, Trigger::NextView, "Tongue_view", Transition::None},
    {ScreenId::Dent_View_Boy, Trigger::NextView, "Tongue_view_Boy", Transition::None},
    {ScreenId::Dent_View, Trigger::Home, "HelloWorld", Transition::None},
    {ScreenId::Dent_View_Boy, Trigger::Home, "HelloWorld", Transition::None},
    {ScreenId::Dent_View, Trigger::Level, "Level_Screen", Transition::None},
    {ScreenId::Dent_View_Boy, Trigger::Level, "Level_Screen", Transition::None},
    {ScreenId::Dent_View, Trigger::Back, "Level_Screen", Transition::None},
    {ScreenId::Dent_View_Boy, Trigger::Back, "Level_Screen", Transition::None},
    {ScreenId::Tongue_view, Trigger::TreatmentEnd, "Normal_View_Done", Transition::ProgressInOut},
    {ScreenId::Tongue_view_Boy, Trigger::TreatmentEnd, "Normal_View_Done_Boy", Transition::ProgressInOut},
    {ScreenId::Tongue_view, Trigger::Home, "HelloWorld", Transition::None},
    {ScreenId::Tongue_view_Boy, Trigger::Home, "HelloWorld", Transition::None},
    {ScreenId::Tongue_view, Trigger::Level, "Level_Screen", Transition::None},
    {ScreenId::Tongue_view_Boy, Trigger::Level, "Level_Screen", Transition::None},
    {ScreenId::Tongue_view, Trigger::Back, "Level_Screen", Transition::None},
    {ScreenId::Tongue_view_Boy, Trigger::Back, "Level_Screen", Transition::None},
    {ScreenId::Normal_View_Done, Trigger::Home, "HelloWorld", Transition::None},
    {ScreenId::Normal_View_Done_Boy, Trigger::Home, "HelloWorld", Transition::None},
    {ScreenId::Normal_View_Done, Trigger::Back, "Level_Screen", Transition::None},
    {ScreenId::Normal_View_Done_Boy, Trigger::Back, "Level_Screen", Transition::None},
};

// Three checks together prove the tables equal: no key occurs twice, both have the same number of
// rows, and each expected row is found. With 27 different keys on both sides there is no room for
// an extra way.
TEST(FlowTable, HoldsEveryWayOfTheGameAndNoOther) {
    std::set<std::tuple<int, int>> seen;
    for (int i = 0; i < flow::wayCount(); ++i) {
        const flow::Way& w = flow::ways()[i];
        // insert() reports false in second when the pair is already there.
        EXPECT_TRUE(seen.insert({static_cast<int>(w.from), static_cast<int>(w.trigger)}).second)
            << flow::nameOf(w.from) << " has two ways on trigger " << static_cast<int>(w.trigger);
    }
    EXPECT_EQ(flow::wayCount(), static_cast<int>(std::size(kExpected)));
    for (const Expected& e : kExpected) {
        const flow::Way* w = flow::find(e.from, e.trigger);
        // Fatal, because the checks below read through the pointer.
        ASSERT_NE(w, nullptr) << flow::nameOf(e.from) << " lacks its way to " << e.to;
        EXPECT_STREQ(flow::nameOf(w->to), e.to) << "from " << flow::nameOf(e.from);
        EXPECT_EQ(w->transition, e.transition) << "from " << flow::nameOf(e.from);
        // A plain change has no duration; the fade and the progress transition both last one
        // second.
        EXPECT_EQ(w->seconds, e.transition == Transition::None ? 0.f : 1.0f) << "from " << flow::nameOf(e.from);
    }
}

class FlowTest : public ShellTest {
protected:
    // Scene changes that bring `name` in: straight, or as a transition's new scene.
    int arrivalsOf(const std::string& name) const {
        // The closing quote matters: without it, arrivals of Dent_View would include those of
        // Dent_View_Boy.
        const std::string needle = "\"to\":\"" + name + "\"";
        int n = 0;
        for (const char* kind : {"replace", "transition"})
            for (const auto& e : recorder().of("scene", kind))
                if (e.detail.find(needle) != std::string::npos) ++n;
        return n;
    }
};

// Each way, taken from a running game: the target's scene is built by its own
// factory (named as the screen) and shown through the way's transition.
TEST_F(FlowTest, TakingAWayShowsTheTargetsNewScreenThroughItsTransition) {
    launch();
    // go() is given the screen to leave, so the rows can run one after another whatever screen the
    // previous row ended on.
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(std::string(flow::nameOf(e.from)) + " to " + e.to);
        // HelloWorld and Level_Screen are the target of many rows, so arrivals are compared with
        // the count just before.
        const int before = arrivalsOf(e.to);
        ASSERT_TRUE(flow::go(e.from, e.trigger));
        step();
        // Exactly one more: a change through a transition must not be counted under both kinds.
        EXPECT_EQ(arrivalsOf(e.to), before + 1);
        Scene* running = Director::instance().getRunningScene();
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(running->isTransition(), e.transition != Transition::None);
        // isTransition() alone would accept either effect, so the class is checked too.
        if (e.transition == Transition::Fade) {
            EXPECT_NE(dynamic_cast<TransitionFade*>(running), nullptr);
        }
        if (e.transition == Transition::ProgressInOut) {
            EXPECT_NE(dynamic_cast<TransitionProgressInOut*>(running), nullptr);
        }
        // Longer than the 1 s transition, so the target itself is running by now and the next row
        // does not start in the middle of an effect.
        advance(1.5);
        EXPECT_EQ(screen(), e.to);
    }
}

TEST_F(FlowTest, AWayTheGameDoesNotHaveIsLoggedAndChangesNothing) {
    launchToHome();
    // Taken after the launch, whose own scene changes must not count.
    const int changes = static_cast<int>(recorder().of("scene", "replace").size());
    // The home screen's back key stays on it; the splash is never reached again.
    EXPECT_FALSE(flow::go(ScreenId::HelloWorld, Trigger::Back));
    // NextView is a trigger the two Dent screens use, so this shows that the lookup needs the pair
    // and not just a known trigger.
    EXPECT_FALSE(flow::go(ScreenId::Normal_View_Done, Trigger::NextView));
    // Gives a change that was wrongly requested time to show before the count is compared.
    step(2);
    EXPECT_EQ(static_cast<int>(recorder().of("scene", "replace").size()), changes);
    EXPECT_EQ(screen(), "HelloWorld");
    EXPECT_TRUE(logs.contains("flow: HelloWorld has no way out")) << logs.text();
}

}  // namespace
