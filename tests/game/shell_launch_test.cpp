// Application start: the launch sequence, the launch settings, the tracking id
// setting, the first scene, and the background and foreground handlers.

#include <cstdlib>

#include "GameConfig.h"
#include "audio/audio_engine.h"
#include "Globals.h"
#include "demoClass.h"
#include "services/settings_store.h"
#include "shell_fixture.h"
#include "support/temp_dir.h"

using namespace sprout;
using namespace shell_test;

namespace {

// Sets (or unsets, with nullptr) an environment variable for one test.
class EnvVar {
public:
    // The previous value is copied into a std::string before the change, because setenv or
    // unsetenv may invalidate the pointer that getenv returned. The destructor puts the copy back,
    // so objects in one scope restore in reverse order.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Held as a bare pointer, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    std::string old_;
    // Kept apart from old_ because a variable set to an empty string must come back as empty, not
    // as unset.
    bool had_ = false;
};

class LaunchTest : public ShellTest {
protected:
    LaunchTest() : ShellTest(surface()) {}
    // Static because it runs as an argument to the base constructor, before the LaunchTest object
    // has been built.
    static HeadlessRuntime::Options surface() {
        HeadlessRuntime::Options o;
        // A phone-sized surface with no design resolution yet: the launch sets it.
        o.width = 1920;
        // 1920 x 1200 has another aspect ratio than the 1024 x 768 design size: the scales are
        // 1.875 across and 1.5625 down. A policy that kept the ratio would therefore not report
        // 1024 x 768 as the window size.
        o.height = 1200;
        o.withDesignResolution = false;
        return o;
    }
    // static_cast checks nothing at run time: the settings store must be running on the memory
    // backend when this is called.
    MemorySettingsBackend& store() { return static_cast<MemorySettingsBackend&>(SettingsStore::instance().backend()); }
};

}  // namespace

TEST_F(LaunchTest, ConfiguresTheDirectorAndRunsTheSplashFirst) {
    EnvVar id("SPROUT_ANALYTICS_ID", nullptr);
    Director& d = Director::instance();
    // Depth test and interval start at values the launch has to change, so the checks below cannot
    // pass on leftovers.
    d.setDepthTest(true);
    d.setAnimationInterval(0.5);
    launch();
    EXPECT_EQ(d.getWinSize(), Size(1024.f, 768.f)) << "exact fit: the game sees the design size on any surface";
    EXPECT_EQ(d.getFrameSize(), Size(1920.f, 1200.f));
    // An exact comparison works because the literal is the double nearest to 1/60.
    EXPECT_EQ(d.getAnimationInterval(), 0.016666666666666666);
    EXPECT_FALSE(d.isDepthTest());
    EXPECT_EQ(sceneChangesTo("SplashActivity"), 1);
    EXPECT_EQ(hostCalls("hideMore"), 1) << "the splash hides the more-games button as it is created";
    EXPECT_EQ(recorder().count("scene"), 1) << "nothing but the splash ran";
}

TEST_F(LaunchTest, EveryLaunchResetsTheScaleAndBannerSettings) {
    struct Case {
        const char* what;
        float scaleBefore;
        bool bottomBefore;
    };
    const Case cases[] = {
        {"a squeezed earlier run with the banner at the bottom", 0.9f, true},
        {"the launch values already", 1.0f, false},
        {"nonsense left by the host", -3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore& s = SettingsStore::instance();
        s.setFloat("Scale_Ratio", c.scaleBefore);
        s.setBool("Ad_Gravity_Bottom", c.bottomBefore);
        // Read after the two set calls above, so any flush they cause is already in the baseline
        // and only the launch's own are measured.
        const int flushes = store().flushes();
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app->run());
        // The fallback is the opposite of the expected value, here 0 against 1 and below true
        // against false, so a missing key fails the check instead of passing by default.
        EXPECT_EQ(s.getFloat("Scale_Ratio", 0.f), 1.0f);
        EXPECT_FALSE(s.getBool("Ad_Gravity_Bottom", true));
        EXPECT_EQ(store().flushes(), flushes + 2) << "each of the two writes is flushed";
        EXPECT_FALSE(s.getBool("isAdColonyAdAvailable", false)) << "the third key is not written at launch";
        app.reset();
        Director::instance().reset();
        // The next case needs the same surface again after the reset. The design resolution is
        // left alone because the launch sets it.
        Director::instance().setFrameSize(1920.f, 1200.f);
    }
}

TEST_F(LaunchTest, TheTrackerGetsTheConfiguredIdAndTheIdIsNeverLogged) {
    sprout::testing::TempDir dir;
    const std::string configPath = dir.file("config.json");
    const std::string fromEnv = "ENV-ID-4711";
    const std::string fromFile = "FILE-ID-0815";
    {
        // The inner block closes the file before any launch, so the buffered text is on disk when
        // the configuration is read.
        FILE* f = std::fopen(configPath.c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "{\"analytics_tracking_id\": \"%s\"}", fromFile.c_str());
        std::fclose(f);
    }
    struct Case {
        const char* what;
        const char* env;
        const char* config;
        const char* expected;  // nullptr: the tracker is not registered
    };
    // The c_str() pointers stay valid because the strings are const and outlive the table.
    const Case cases[] = {
        {"the environment wins", fromEnv.c_str(), configPath.c_str(), fromEnv.c_str()},
        {"the config file", nullptr, configPath.c_str(), fromFile.c_str()},
        {"nothing configured", nullptr, nullptr, nullptr},
        {"an unusable id in the environment falls back to the file", "has blanks in it", configPath.c_str(),
         fromFile.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables are scoped to one pass of the loop, so a value from one case cannot leak
        // into the next. A nullptr actively unsets the variable, which also shields the test from
        // the machine's own environment.
        EnvVar env("SPROUT_ANALYTICS_ID", c.env);
        EnvVar config("SPROUT_CONFIG", c.config);
        // Host calls, log and trace are emptied before the delegate is created, so the counts
        // below cover this launch alone.
        rt.host().clear();
        logs.clear();
        rt.recorder().clear();
        app = std::make_unique<AppDelegate>();
        app->run();
        step();
        const auto& calls = rt.host().calls();
        int trackerCalls = 0;
        for (const HostCall& call : calls) {
            if (call.method != "setTrackerWithTrackingId") continue;
            ++trackerCalls;
            EXPECT_EQ(call.className, host_classes::kAnalytics);
            EXPECT_EQ(call.signature, "(Ljava/lang/String;)V");
            // The fatal check guards the index below: with no argument recorded, args[0] would be
            // out of range.
            ASSERT_EQ(call.args.size(), 1u);
            if (c.expected) {
            EXPECT_EQ(call.args[0], c.expected);
        }
        }
        EXPECT_EQ(trackerCalls, c.expected ? 1 : 0);
        if (!c.expected) {
            EXPECT_TRUE(logs.contains("no tracking id configured"));
        }
        // Both ids are searched for in every case, so the one that lost the choice must stay out
        // of the log and trace as well.
        for (const std::string& secret : {fromEnv, fromFile}) {
            EXPECT_FALSE(logs.contains(secret)) << "the id must not reach the log";
            for (const auto& e : recorder().events())
                EXPECT_EQ(e.detail.find(secret), std::string::npos) << "the id must not reach the trace: " << e.kind;
        }
        app.reset();
        Director::instance().reset();
        Director::instance().setFrameSize(1920.f, 1200.f);
    }
}

TEST_F(LaunchTest, AHostWithoutTheAnalyticsMethodIsLogged) {
    EnvVar env("SPROUT_ANALYTICS_ID", "SOME-ID-1");
    // Must come before launch(), since the tracker call is made on the way up.
    rt.host().setMissing({"setTrackerWithTrackingId"});
    launch();
    EXPECT_TRUE(logs.contains("Failed to find static method of setTrackerWithTrackingId"));
    EXPECT_EQ(screen(), "SplashActivity") << "the launch goes on";
}

TEST(GameConfig, TrackingIdFromConfigText) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: none
    };
    // The rejected texts cover a missing key, a number, an empty string, a blank, a tab, an array
    // instead of an object, an unclosed object and empty text. In the raw string \t is two
    // characters, so it becomes a tab only once the JSON escape is decoded.
    const Case cases[] = {
        {R"({"analytics_tracking_id": "UA-1-2"})", "UA-1-2"},
        {R"({"other": 1, "analytics_tracking_id": "X"})", "X"},
        {R"({"other": 1})", nullptr},
        {R"({"analytics_tracking_id": 12})", nullptr},
        {R"({"analytics_tracking_id": ""})", nullptr},
        {R"({"analytics_tracking_id": "two words"})", nullptr},
        {R"({"analytics_tracking_id": "tab\there"})", nullptr},
        {R"(["analytics_tracking_id", "UA-1"])", nullptr},
        {R"({"analytics_tracking_id": "UA-1")", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture logs;
        auto id = game_config::trackingIdFromConfigText(c.text, "test config");
        if (c.expected) {
            // Fatal, because dereferencing an empty optional below would be undefined behaviour.
            ASSERT_TRUE(id.has_value());
            EXPECT_EQ(*id, c.expected);
        } else {
            EXPECT_FALSE(id.has_value());
        }
    }
    // Both sides of the length limit: 128 characters are accepted, 129 are not.
    EXPECT_TRUE(game_config::isUsableTrackingId(std::string(128, 'a')));
    EXPECT_FALSE(game_config::isUsableTrackingId(std::string(129, 'a')));
}

TEST_F(LaunchTest, BackgroundPausesSoundAndForegroundResumesItOnlyWithSoundOn) {
    struct Case {
        int music;
        bool resumes;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.music ? "sound on" : "sound off");
        launchToHome();
        // Set once the home screen is up, and the recorder is cleared after it, so the audio
        // counts come from the two handlers and not from the launch. Pausing happens with either
        // flag value; the flag decides only about resuming.
        music = c.music;
        rt.recorder().clear();
        rt.background();
        EXPECT_FALSE(Director::instance().isAnimating());
        EXPECT_EQ(audioCalls("pauseBackgroundMusic"), 1);
        EXPECT_EQ(audioCalls("pauseAllEffects"), 1);

        // The frame loop is stopped: no timer of the screen fires meanwhile.
        const std::uint64_t frames = Director::instance().getFrameCount();
        // Two widely spaced clock values: a loop still running would raise the frame count.
        Director::instance().mainLoop(100.0);
        Director::instance().mainLoop(200.0);
        EXPECT_EQ(Director::instance().getFrameCount(), frames);

        rt.foreground();
        EXPECT_TRUE(Director::instance().isAnimating());
        EXPECT_EQ(audioCalls("resumeBackgroundMusic"), c.resumes ? 1 : 0);
        EXPECT_EQ(audioCalls("resumeAllEffects"), c.resumes ? 1 : 0);
        EXPECT_EQ(AudioEngine::instance().isBackgroundMusicPlaying(), c.resumes);
        EXPECT_EQ(screen(), "HelloWorld") << "the running screen stays";
        app.reset();
        Director::instance().reset();
        Director::instance().setFrameSize(1920.f, 1200.f);
        // The flag outlives the app, so the 0 of the second case has to be undone by hand.
        music = 1;
    }
}
