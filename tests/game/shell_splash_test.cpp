// The splash screen: its layout, the touch-ended branches, the back key, and
// touches read in the layer's own space while the view is squeezed.

#include "Globals.h"
#include "HostCallbacks.h"
#include "SplashActivity.h"
#include "audio/audio_engine.h"
#include "shell_fixture.h"

using namespace sprout;
using namespace shell_test;

namespace {
class SplashTest : public ShellTest {};

// The play button (200 x 100 test picture at (538, 203)) spans x 438..638, y 153..253.
const Vec2 kOnPlay(538.f, 203.f);
// One point inside the right and top edges, which lie at x 638 and y 253.
const Vec2 kOnPlayEdge(637.f, 252.f);
const Vec2 kOffPlay(100.f, 700.f);
// Two points past the right edge at the button's centre height, so x alone makes it a miss.
const Vec2 kJustOffPlay(640.f, 203.f);
}  // namespace

TEST_F(SplashTest, LayoutAndTheHostAtCreation) {
    launch();
    auto* s = screenAs<SplashActivity>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->win_size, Size(1024.f, 768.f));
    EXPECT_EQ(s->x_factor, 1.f);
    EXPECT_EQ(s->y_factor, 1.f);
    // Fatal, because both pointers are dereferenced below.
    ASSERT_TRUE(s->splash_sprite && s->play_button);
    EXPECT_EQ(s->splash_sprite->getPosition(), Vec2(512.f, 384.f));
    EXPECT_EQ(s->play_button->getPosition(), kOnPlay);
    // The play button is drawn above the splash picture.
    ASSERT_EQ(s->getChildren().size(), 2u);
    EXPECT_EQ(s->getChildren()[0], s->splash_sprite);
    EXPECT_EQ(s->getChildren()[1], s->play_button);
    EXPECT_EQ(hostCalls("hideMore"), 1);
    EXPECT_EQ(s->numberOfRunningActions(), 0);
    EXPECT_EQ(Director::instance().getScheduler().countFor(s), 0u) << "the splash has no timers";
}

TEST_F(SplashTest, OnlyWhereTheTouchEndsCounts) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool plays;
    };
    // Down and up points vary independently, so the two mixed cases show that the release point
    // decides and the starting point does not.
    const Case cases[] = {
        {"tap on play", kOnPlay, kOnPlay, true},
        {"on play's edge", kOnPlayEdge, kOnPlayEdge, true},
        {"begins off play, ends on it", kOffPlay, kOnPlay, true},
        {"begins on play, ends off it", kOnPlay, kOffPlay, false},
        {"just beside play", kJustOffPlay, kJustOffPlay, false},
        {"far off play", kOffPlay, kOffPlay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh launch, since a tap on play leaves the splash.
        launch();
        rt.host().clear();
        rt.recorder().clear();
        logs.clear();
        rt.touchDown(c.down);
        step();
        // The move goes to the midpoint. For the mixed cases that is (319, 451.5), off the button;
        // for the others it is the same point again.
        rt.touchMove((c.down + c.up) * 0.5f);
        step();
        EXPECT_EQ(screen(), "SplashActivity") << "a touch that begins or moves does nothing";
        EXPECT_EQ(hostCalls("openMoreApps"), 0);
        rt.touchUp(c.up);
        step();
        char where[64];
        // Rebuilds the text the splash logs for the release point: (538, 203) gives
        // "ccp(POSX*538,POSY*203)".
        std::snprintf(where, sizeof where, "ccp(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(c.up.x),
                      static_cast<double>(c.up.y));
        EXPECT_TRUE(logs.contains(where)) << logs.text();
        if (c.plays) {
            EXPECT_EQ(screen(), "HelloWorld");
            EXPECT_EQ(plays("playBackgroundMusic", "main and bg.mp3"), 1);
            // This local list hides the sound flag of the same name inside the branch.
            auto music = recorder().of("audio", "playBackgroundMusic");
            ASSERT_EQ(music.size(), 1u);
            EXPECT_NE(music[0].detail.find("\"loop\":true"), std::string::npos);
            EXPECT_FLOAT_EQ(AudioEngine::instance().backgroundMusicVolume(), 0.3f);
            EXPECT_TRUE(logs.contains("method called"));
            EXPECT_EQ(hostCalls("openMoreApps"), 0);
        } else {
            EXPECT_EQ(screen(), "SplashActivity");
            EXPECT_EQ(hostCalls("openMoreApps"), 1);
            EXPECT_EQ(audioCalls("playBackgroundMusic"), 0);
        }
        app.reset();
        Director::instance().reset();
        Director::instance().setFrameSize(1024.f, 768.f);
        // The design resolution is restored along with the frame size. With both at 1024 x 768,
        // touch points map one to one to game points.
        Director::instance().setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
    }
}

TEST_F(SplashTest, EveryStrayTapAsksForTheMoreAppsPageAgain) {
    launch();
    // The host calls are not cleared between taps, so the expected count grows with i.
    for (int i = 1; i <= 3; ++i) {
        tap(kOffPlay);
        EXPECT_EQ(hostCalls("openMoreApps"), i);
    }
    rt.host().setMissing({"openMoreApps"});
    tap(kOffPlay);
    EXPECT_EQ(screen(), "SplashActivity") << "a host without the page: nothing happens";
}

TEST_F(SplashTest, MusicStartsOnPlayWhateverTheSoundFlag) {
    launch();
    // Switched off after the launch and before the tap: the splash still starts the music, and the
    // pause comes with the home screen.
    music = 0;
    tap(kOnPlay);
    EXPECT_EQ(plays("playBackgroundMusic", "main and bg.mp3"), 1);
    EXPECT_EQ(screen(), "HelloWorld");
    EXPECT_EQ(audioCalls("pauseBackgroundMusic"), 1) << "the home screen applies sound off at once";
}

TEST_F(SplashTest, ACancelledTouchIsNoTap) {
    launch();
    rt.touchDown(kOffPlay);
    step();
    rt.touchCancel(kOffPlay);
    step();
    EXPECT_EQ(hostCalls("openMoreApps"), 0);
    rt.touchDown(kOnPlay);
    step();
    rt.touchCancel(kOnPlay);
    step();
    EXPECT_EQ(screen(), "SplashActivity");
    // The position is recorded even though the touch led to nothing.
    EXPECT_EQ(screenAs<SplashActivity>()->touch_location, kOnPlay);
}

TEST_F(SplashTest, BackKeyAsksTheHostAndStays) {
    launch();
    rt.back();
    step();
    EXPECT_EQ(hostCalls("getInstance"), 1);
    const std::string& t = logs.text();
    const auto open = t.find("Open Web View......"), click = t.find("Back Key Click");
    // Both searches are checked before the comparison: npos is the largest size_t, so a missing
    // second message would otherwise pass as coming later.
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(click, std::string::npos);
    EXPECT_LT(open, click);
    EXPECT_EQ(screen(), "SplashActivity");
}

TEST_F(SplashTest, TouchesAreReadInTheLayersOwnSpaceWhileSqueezed) {
    launch();
    host_callbacks::ScaleMyView("88");  // 0.9, banner at the top: the scene shrinks towards its bottom
    step();
    // The taps below assume the full 0.9 scale, so time runs on first.
    advance(0.5);
    // The play button's centre now shows at y = 203 * 0.9.
    const Vec2 shown(538.f, 203.f * 0.9f);
    // The squeezed button spans y 137.7 to 227.7, so 252 misses it. Read in the layer's space the
    // point is 252 / 0.9 = 280, above the button's top at 253. Without the conversion 252 would
    // count as a hit.
    tap(Vec2(538.f, 252.f));  // on the unsqueezed button's top edge: above the squeezed one
    ASSERT_EQ(screen(), "SplashActivity");
    EXPECT_NEAR(screenAs<SplashActivity>()->touch_location.y, 252.f / 0.9f, 0.01f);
    // 182.7 on the surface converts back to 203, the button's centre.
    tap(shown);
    EXPECT_EQ(screen(), "HelloWorld");
}
