// The home screen without GL: layout and animations, the sound toggle, the
// more-games button after two seconds, the share guard, play and the back key.

#include "Globals.h"
#include "HelloWorld.h"
#include "audio/audio_engine.h"
#include "render/particle_system.h"
#include "shell_fixture.h"

using namespace sprout;
using namespace shell_test;

namespace {
// Drives the home screen with taps and simulated time, then compares its nodes, the host calls,
// the recorded sounds and the log with what a player should get. Each test launches to home first,
// and home() looks up the screen that the checks read. Recorder and log are cleared just before
// the action under test where counts must leave out the launch. A pointer from home() is good only
// while that screen lives, so tests that change the scene ask for it again.
class HomeTest : public ShellTest {
protected:
    HelloWorld* home() { return screenAs<HelloWorld>(); }
};
// Tap points in the 1024 x 768 design space. They repeat the button positions that LayoutAsCreated
// checks, so a moved button needs both changed.
const Vec2 kShare(100.f, 400.f);
const Vec2 kPlay(880.f, 494.f);
}  // namespace

TEST_F(HomeTest, LayoutAsCreated) {
    launchToHome();
    HelloWorld* h = home();
    ASSERT_TRUE(h);
    struct Row {
        const char* what;
        Node* node;
        const char* picture;
        Vec2 at;
        float sx, sy;
    };
    // The state before any animation has moved things: the title has scale 0, and the pipe and the
    // sound menu wait left of the screen at negative x.
    const Row rows[] = {
        {"background", h->bg_sprite, "bg.png", {512, 384}, 1, 1},
        {"title", h->title_sprite, "name-ipad.png", {560, 266}, 0, 0},
        {"play", h->play_button, "play.png", {880, 494}, 1, 1},
        {"pipe", h->pipe_sprite, "pipe.png", {-80, 325}, 1, 1},
        {"share", h->share_button, "SHARE.png", {100, 400}, 1, 1},
        {"sound menu", h->sound_menu, nullptr, {-100, 613}, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.node);
        EXPECT_EQ(r.node->getPosition(), r.at);
        EXPECT_EQ(r.node->getZOrder(), 0);
        // A null picture skips the sprite check, as for the sound menu, where only place and order
        // are tested.
        if (r.picture) {
            auto* s = dynamic_cast<Sprite*>(r.node);
            ASSERT_TRUE(s && s->getTexture());
            EXPECT_EQ(s->getTexture()->name(), r.picture);
        }
    }
    // Drawn in the order of the table, the shower on top (z 100).
    const auto& kids = h->getChildren();
    // An assertion rather than an expectation, because the fixed indexes up to 9 below would read
    // past the end of a shorter list.
    ASSERT_EQ(kids.size(), 10u);
    EXPECT_EQ(kids[0], h->bg_sprite);
    EXPECT_EQ(kids[1], h->title_sprite);
    EXPECT_EQ(kids[8], h->share_button);
    auto* shower = dynamic_cast<ParticleSystem*>(kids[9]);
    ASSERT_TRUE(shower);
    EXPECT_EQ(shower->getZOrder(), 100);
    EXPECT_EQ(shower->getPosition(), Vec2(165.f, 513.f));
    EXPECT_EQ(shower->definition().file, "teeth_shower.plist");
    // The purple germ rocks about a point near its bottom.
    EXPECT_EQ(h->germ_purple->getAnchorPoint(), Vec2(0.5f, 0.05f));
    EXPECT_EQ(hostCalls("mainScreenTrue"), 1);
    EXPECT_EQ(hostCalls("showMore"), 0);
    EXPECT_EQ(hostCalls("hideMore"), 1) << "only the splash's: home never hides the button";
    // This line is in the log while the host's showMore count is still 0, so the log alone does
    // not prove the call.
    EXPECT_TRUE(logs.contains("showMore_called.........."));
}

TEST_F(HomeTest, TheTitleGrowsInAndTheButtonsSwingAndPulse) {
    launchToHome();
    HelloWorld* h = home();
    EXPECT_EQ(h->title_sprite->getScaleX(), 0.f);
    EXPECT_TRUE(h->title_sprite->boundingBox().isEmpty()) << "a title of scale 0 covers nothing";
    advance(1.0);
    // One second in, the title must be strictly between its two ends; one second later it has to
    // be at 1.1.
    const float half = h->title_sprite->getScaleX();
    EXPECT_GT(half, 0.f);
    EXPECT_LT(half, 1.1f);
    EXPECT_EQ(h->sound_menu->getPosition(), Vec2(86.f, 613.f)) << "the sound toggle is in after a second";
    advance(1.0);
    EXPECT_FLOAT_EQ(h->title_sprite->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(h->title_sprite->getScaleY(), 1.1f);
    advance(3.0);
    EXPECT_FLOAT_EQ(h->title_sprite->getScaleX(), 1.1f) << "and stays";
    // The play button keeps pulsing between 1.1 and 1.2.
    for (int i = 0; i < 40; ++i) {
        // Samples every third frame, 120 frames in all, or two seconds at 60 frames a second. The
        // small tolerance allows for float rounding at both ends of the pulse.
        step(3);
        EXPECT_GE(h->play_button->getScaleX(), 1.1f - 1e-5f);
        EXPECT_LE(h->play_button->getScaleX(), 1.2f + 1e-5f);
    }
    // The red germ fades between 50 and 255.
    EXPECT_GE(h->germ_red->getOpacity(), 50);
}

TEST_F(HomeTest, TheMoreGamesButtonComesAfterTwoSecondsOnce) {
    launchToHome();
    // Checks both sides of the two-second mark, at 1.9 s and 2.1 s; the five seconds after that
    // would show a repeating call.
    advance(1.9);
    EXPECT_EQ(hostCalls("showMore"), 0);
    advance(0.2);
    EXPECT_EQ(hostCalls("showMore"), 1);
    advance(5.0);
    EXPECT_EQ(hostCalls("showMore"), 1);
}

TEST_F(HomeTest, LeavingEarlyMeansNoMoreGamesButton) {
    launchToHome();
    advance(1.0);
    tap(kPlay);
    ASSERT_EQ(screen(), "Level_Screen");
    // Patient selection makes a showMore call of its own, so the count is taken after the change.
    // The wait then runs to about 4 s after launch, well past the time when home would have asked.
    const int fromLevel = hostCalls("showMore");
    EXPECT_EQ(fromLevel, 1) << "patient selection asks at creation";
    advance(3.0);
    EXPECT_EQ(hostCalls("showMore"), fromLevel);
}

TEST_F(HomeTest, PlayOpensPatientSelectionWithTheButtonSound) {
    launchToHome();
    rt.recorder().clear();
    // A touch without its release: the screen must change on the press, which a full tap could not
    // tell apart.
    rt.touchDown(kPlay);
    step();
    EXPECT_EQ(screen(), "Level_Screen") << "on the touch's beginning";
    EXPECT_EQ(plays("playEffect", "BtnpressSound.mp3"), 1);
}

TEST_F(HomeTest, ShareTapsWithinHalfASecondCountOnce) {
    launchToHome();
    advance(1.0);
    rt.recorder().clear();
    logs.clear();
    tap(kShare);
    EXPECT_EQ(plays("playEffect", "touch-sound.m4a"), 1);
    EXPECT_TRUE(home()->share_button->isVisible()) << "the buttons are back after the picture";
    EXPECT_TRUE(home()->play_button->isVisible());
    EXPECT_TRUE(home()->sound_button->isVisible());
    // A tap takes two frames, so the second one lands about 0.23 s after the first and is ignored.
    // The third lands at about 0.57 s, only 0.33 s after the second, so an ignored tap must not
    // restart the delay.
    advance(0.2);
    tap(kShare);
    EXPECT_EQ(plays("playEffect", "touch-sound.m4a"), 1) << "the second tap within 0.5 s does nothing";
    advance(0.3);
    tap(kShare);
    EXPECT_EQ(plays("playEffect", "touch-sound.m4a"), 2) << "after the delay a tap shares again";
    advance(1.0);
    EXPECT_FLOAT_EQ(home()->share_button->getScaleX(), 1.1f) << "the share button stays at 1.1";
}

TEST_F(HomeTest, APictureThatCannotBeSavedOpensNoShareSheet) {
    // The null renderer holds no pixels: the picture cannot be made.
    launchToHome();
    logs.clear();
    tap(kShare);
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 0);
    EXPECT_TRUE(logs.contains("could not be saved; the share sheet stays closed")) << logs.text();
}

TEST_F(HomeTest, SoundStateAtCreationAndTheToggle) {
    // The volume is the one set at creation: 5 with sound on. Switching sound on by the toggle
    // gives 1 instead, so the two paths have separate expected values.
    struct Case {
        int music;
        const char* picture;
        const char* musicCall;
        float volume;
    };
    for (const Case c : {Case{1, "soundon.png", "resumeBackgroundMusic", 5.0f},
                         Case{0, "soundof.png", "pauseBackgroundMusic", 0.0f}}) {
        SCOPED_TRACE(c.picture);
        launchToHome();
        // Set between the launch and the replacement, so that the new home screen reads it when
        // created. Clearing the recorder then leaves only that screen's audio calls to count.
        music = c.music;
        rt.recorder().clear();
        // A fresh home screen applies the sound state.
        Director::instance().replaceScene(HelloWorld::scene());
        step();
        HelloWorld* h = home();
        ASSERT_TRUE(h);
        EXPECT_EQ(h->sound_button->getNormalImage()->getTexture()->name(), c.picture);
        // The pressed picture is soundon.png in both states; only the normal picture follows the
        // setting.
        EXPECT_EQ(h->sound_button->getSelectedImage()->getTexture()->name(), "soundon.png");
        EXPECT_EQ(audioCalls(c.musicCall), 1);
        EXPECT_EQ(AudioEngine::instance().effectsVolume(), c.volume);

        // The toggle flips it, with the button sound and the wobble.
        advance(1.0);
        rt.recorder().clear();
        tap(Vec2(86.f, 613.f));
        EXPECT_EQ(music, 1 - c.music);
        EXPECT_EQ(plays("playEffect", "BtnpressSound.mp3"), 1);
        EXPECT_EQ(h->sound_button->getNormalImage()->getTexture()->name(),
                  c.music ? std::string("soundof.png") : std::string("soundon.png"));
        EXPECT_EQ(AudioEngine::instance().effectsVolume(), c.music ? 0.0f : 1.0f);
        step(3);
        EXPECT_GT(h->sound_button->getScaleX(), 1.0f) << "the wobble's first step widens the button";
        EXPECT_FLOAT_EQ(h->sound_button->getScaleY(), 1.0f);
        advance(0.5);
        EXPECT_FLOAT_EQ(h->sound_button->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(h->sound_button->getScaleY(), 1.0f);
        // The next case launches again within the same test, so the application goes first, then
        // the director, and the surface and design sizes are set anew. The pointer h must not be
        // used after this.
        app.reset();
        Director::instance().reset();
        Director::instance().setFrameSize(1024.f, 768.f);
        Director::instance().setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
        music = 1;
    }
}

TEST_F(HomeTest, BackKeyAsksTheHostAndStays) {
    launchToHome();
    rt.back();
    step();
    // The host calls are not cleared after the launch, so a count of 1 also shows that the launch
    // made no such call.
    EXPECT_EQ(hostCalls("getInstance"), 1);
    EXPECT_TRUE(logs.contains("Open Web View......\nBack Key Click")) << logs.text();
    EXPECT_EQ(screen(), "HelloWorld");
}
