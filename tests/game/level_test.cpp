// Patient selection: layout and the slide-in, the pending choice (one pending
// call, the last patient wins, leaving cancels it), the fade to the teeth
// screen, the host calls of every visit, the message handler and the back key.

#include "Globals.h"
#include "HelloWorld.h"
#include "HostCallbacks.h"
#include "Level_Screen.h"
#include "audio/audio_engine.h"
#include "director/transition.h"
#include "services/message_bridge.h"
#include "shell_fixture.h"

using namespace sprout;
using namespace shell_test;

namespace {
// Plays patient selection from its first frame to the teeth screen or back home, and checks
// positions, sounds, host calls and recorded scene changes. A tap on a character sets
// chosen_patient and leaves one call of open_level pending, which a second later starts a fade to
// the teeth screen. settle() runs that fade to its end and fadesTo() counts the recorded fades to
// a given screen. Tests that tap a character or a button wait for the slide-in first, unless they
// test that an early tap does nothing.
class LevelTest : public ShellTest {
public:
    using ShellTest::rt;
    using ShellTest::step;
    using ShellTest::tap;

protected:
    Level_Screen* level() { return screenAs<Level_Screen>(); }
    // Runs frames until no transition runs (at most `seconds`).
    void settle(double seconds = 3.0) {
        // Counts at 60 frames a second, so the default limit is 180 frames. A transition that does
        // not end leaves the loop too, and the caller's screen check then fails instead of
        // hanging.
        for (int i = 0; i < static_cast<int>(seconds * 60) && Director::instance().isInTransition(); ++i) step();
    }
    // Searches the recorded detail text for the whole quoted name. The closing quote matters:
    // without it "Dent_View" would also match a fade to "Dent_View_Boy".
    int fadesTo(const std::string& name) const {
        int n = 0;
        for (const auto& e : recorder().of("scene", "transition"))
            if (e.detail.find("\"to\":\"" + name + "\"") != std::string::npos) ++n;
        return n;
    }
};

// Where the characters stand once they are in, and the home button once it dropped.
const Vec2 kBoy(250.f, 307.f);
const Vec2 kGirl(750.f, 307.f);
const Vec2 kHome(90.f, 600.f);
// The method name is also the handler group's name, the one handlerCount() is asked about below.
const char* const kChangeLabel = R"({"calling_method_name": "ChangeLabelSelector"})";
}  // namespace

TEST_F(LevelTest, EveryVisitAsksTheHostAndBuildsTheLayout) {
    launchToHome();
    rt.host().clear();
    // Only the press, so that a single frame passes and the starting positions can still be read;
    // the release follows once they are checked.
    rt.touchDown(Vec2(880.f, 494.f));
    step();  // the screen is made and shown; its actions have not run yet
    ASSERT_EQ(screen(), "Level_Screen");
    // In this order: more-games, the advertisement, the popup off.
    std::vector<std::string> methods;
    for (const HostCall& c : rt.host().calls()) methods.push_back(c.method);
    // Comparing the whole list checks the order and also fails on any additional call.
    EXPECT_EQ(methods, (std::vector<std::string>{"showMore", "showInterstitialAd", "mainScreenFalse"}));

    Level_Screen* l = level();
    EXPECT_EQ(l->chosen_patient, 0);
    // Everything starts out of view: the characters left of the screen, the home button and the
    // sound menu above its 768 units of height.
    EXPECT_EQ(l->boy_character->getPosition(), Vec2(-450.f, 307.f));
    EXPECT_EQ(l->girl_character->getPosition(), Vec2(-350.f, 265.f));
    EXPECT_EQ(l->home_button->getPosition(), Vec2(90.f, 1200.f));
    EXPECT_EQ(l->sound_menu->getPosition(), Vec2(955.f, 1200.f));
    EXPECT_EQ(l->bg_sprite->getTexture()->name(), "BG_level.png");
    rt.touchUp(Vec2(880.f, 494.f));
    advance(0.5);
    advance(1.6);
    EXPECT_EQ(l->boy_character->getPosition(), kBoy);
    EXPECT_EQ(l->girl_character->getPosition(), kGirl);
    EXPECT_EQ(l->home_button->getPosition(), kHome);
    EXPECT_EQ(l->sound_menu->getPosition(), Vec2(955.f, 600.f));

    // Coming back later asks again.
    tap(kHome);
    ASSERT_EQ(screen(), "HelloWorld");
    tap(Vec2(880.f, 494.f));
    // The host calls were cleared before the first visit, so 2 means one advertisement for each
    // visit.
    EXPECT_EQ(hostCalls("showInterstitialAd"), 2);
}

TEST_F(LevelTest, TheCharactersCannotBeChosenBeforeTheySlideIn) {
    launchToLevel();
    // At 0.4 s the characters have not reached the tapped points, so neither tap may choose a
    // patient or schedule the opening.
    advance(0.4);
    tap(kBoy);
    tap(kGirl);
    EXPECT_EQ(level()->chosen_patient, 0);
    EXPECT_FALSE(level()->isScheduled(&Level_Screen::open_level));
    advance(1.5);
    tap(kGirl);
    EXPECT_EQ(level()->chosen_patient, Level_Screen::kGirl);
}

TEST_F(LevelTest, ThePatientTappedLastOpensOneSecondAfterTheFirstTap) {
    struct Case {
        const char* what;
        std::vector<Vec2> taps;
        const char* opens;
    };
    const Case cases[] = {
        {"the boy", {kBoy}, "Dent_View_Boy"},
        {"the girl", {kGirl}, "Dent_View"},
        {"boy then girl", {kBoy, kGirl}, "Dent_View"},
        {"girl then boy", {kGirl, kBoy}, "Dent_View_Boy"},
        {"boy twice", {kBoy, kBoy}, "Dent_View_Boy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launchToLevel();
        advance(2.0);
        rt.host().clear();
        rt.recorder().clear();
        // The taps come 0.2 s apart; the first one sets the time.
        for (std::size_t i = 0; i < c.taps.size(); ++i) {
            // A tap itself takes two frames, so they are taken off the wait to keep the touches
            // 0.2 s apart.
            if (i) advance(0.2 - 2.0 / 60.0);
            tap(c.taps[i]);
        }
        EXPECT_EQ(plays("playEffect", "BtnpressSound.mp3"), static_cast<int>(c.taps.size()));
        // Time from the first touch to the end of the last tap: 0.033 s for one tap, 0.233 s for
        // two.
        const double sinceFirst = 2.0 / 60.0 + static_cast<double>(c.taps.size() - 1) * 0.2;
        // Stops two frames short of the full second. With two taps the wait is 1 - 0.233 - 0.033 =
        // 0.733 s, which puts the clock at 0.967 s; the four frames further down carry it to 1.033
        // s.
        advance(1.0 - sinceFirst - 2.0 / 60.0);
        EXPECT_EQ(hostCalls("hideMore"), 0) << "not yet";
        EXPECT_FALSE(Director::instance().isInTransition());
        advance(4.0 / 60.0);
        EXPECT_EQ(hostCalls("hideMore"), 1);
        EXPECT_TRUE(Director::instance().isInTransition()) << "a fade";
        EXPECT_EQ(fadesTo(c.opens), 1);
        // While the fade runs, the running scene is the transition itself, so the teeth screen's
        // name is checked only after settle().
        auto* fade = dynamic_cast<TransitionFade*>(Director::instance().getRunningScene());
        ASSERT_TRUE(fade);
        EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
        settle();
        EXPECT_EQ(screen(), c.opens);
        app.reset();
        Director::instance().reset();
        Director::instance().setFrameSize(1024.f, 768.f);
        Director::instance().setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
    }
}

TEST_F(LevelTest, LeavingWithinThePendingSecondOpensNoTeethScreen) {
    struct Case {
        const char* what;
        // A plain function pointer captures nothing, so the fixture is passed in. The lambdas
        // reach rt, step and tap through the public using declarations in LevelTest.
        void (*leave)(LevelTest&);
    };
    const Case cases[] = {
        {"the home button", [](LevelTest& t) { t.tap(kHome); }},
        {"the back key", [](LevelTest& t) {
             t.rt.back();
             t.step();
         }},
        {"the host message", [](LevelTest& t) {
             host_callbacks::message(kChangeLabel);
             t.step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launchToLevel();
        advance(2.0);
        tap(kBoy);
        // The choice is now about 0.33 s old, so the opening is still pending when the screen is
        // left; the three seconds afterwards run well past its time.
        advance(0.3);
        rt.recorder().clear();
        rt.host().clear();
        c.leave(*this);
        EXPECT_EQ(screen(), "HelloWorld");
        advance(3.0);
        EXPECT_EQ(screen(), "HelloWorld") << "the pending call died with its screen";
        EXPECT_EQ(hostCalls("hideMore"), 0);
        // The recorder was cleared before leaving, so this covers the way home as well: it must be
        // a plain replacement, without a fade.
        EXPECT_EQ(recorder().count("scene", "transition"), 0);
        app.reset();
        Director::instance().reset();
        Director::instance().setFrameSize(1024.f, 768.f);
        Director::instance().setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
    }
}

TEST_F(LevelTest, HomeButtonAndBackKey) {
    launchToLevel();
    advance(2.0);
    rt.recorder().clear();
    rt.touchDown(kHome);
    step();
    EXPECT_EQ(screen(), "HelloWorld") << "on the touch's beginning";
    EXPECT_EQ(plays("playEffect", "BtnpressSound.mp3"), 1);

    tap(Vec2(880.f, 494.f));
    ASSERT_EQ(screen(), "Level_Screen");
    rt.recorder().clear();
    rt.back();
    step();
    EXPECT_EQ(screen(), "HelloWorld");
    EXPECT_EQ(plays("playEffect", "BtnpressSound.mp3"), 0) << "the back key makes no sound";
}

TEST_F(LevelTest, TheMessageHandlerGroupHoldsOnlyTheNewestScreen) {
    MessageBridge& bridge = MessageBridge::instance();
    launchToLevel();
    EXPECT_EQ(bridge.handlerCount("ChangeLabelSelector"), 1);
    // Kept only to compare addresses; the screen behind it is replaced below, so it must not be
    // dereferenced after that.
    Level_Screen* first = level();
    // A second patient selection replaces the registration of the first.
    Director::instance().replaceScene(Level_Screen::scene());
    step();
    ASSERT_NE(level(), first);
    EXPECT_EQ(bridge.handlerCount("ChangeLabelSelector"), 1);
    logs.clear();
    host_callbacks::message(kChangeLabel);
    step();
    EXPECT_EQ(screen(), "HelloWorld");
    // A single log entry shows that one handler ran, not one for each screen made.
    EXPECT_EQ(logs.count("Tested OK"), 1);
}

TEST_F(LevelTest, AMessageAfterTheScreenIsGoneChangesNothing) {
    launchToLevel();
    tap(kHome);  // the home button has not dropped in yet: nothing
    EXPECT_EQ(screen(), "Level_Screen");
    rt.back();
    step();
    ASSERT_EQ(screen(), "HelloWorld");
    logs.clear();
    rt.recorder().clear();
    host_callbacks::message(kChangeLabel);
    step(3);
    EXPECT_EQ(screen(), "HelloWorld");
    EXPECT_FALSE(logs.contains("Tested OK"));
    // The name check above cannot see home being replaced by another home, so the recorder must
    // show that no replacement happened at all.
    EXPECT_EQ(recorder().count("scene", "replace"), 0);
    EXPECT_EQ(MessageBridge::instance().handlerCount("ChangeLabelSelector"), 1)
        << "the registration stays until the next patient selection";
}

TEST_F(LevelTest, SoundStateAndToggleWithTheWobble) {
    launchToLevel();
    // Changed after the launch, so the replacement screen has to read the setting when it is
    // created.
    music = 0;
    Director::instance().replaceScene(Level_Screen::scene());
    step();
    EXPECT_EQ(level()->sound_button->getNormalImage()->getTexture()->name(), "soundof.png");
    // The sound menu must first drop from y 1200 to 600, or the tap would hit nothing.
    advance(2.1);
    tap(Vec2(955.f, 600.f));
    EXPECT_EQ(music, 1);
    EXPECT_EQ(level()->sound_button->getNormalImage()->getTexture()->name(), "soundon.png");
    EXPECT_EQ(AudioEngine::instance().effectsVolume(), 1.0f);
}
