// The scripted runner: its command table, its checks of bad lines, what each
// command does to the frame count and the touch stream, and the whole program
// entry run headless with a script and a trace.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/log.h"
#include "base/random.h"
#include "director/application.h"
#include "director/director.h"
#include "platform/run_game.h"
#include "platform/script_runner.h"
#include "render/texture.h"
#include "render/texture_cache.h"
#include "render_fixture.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout::testing {
namespace {

// Counts frames and shots; never stops by itself.
class CountingDriver : public FrameDriver {
public:
    bool frame() override {
        Director::instance().stepFrame(1.f / 60.f);
        ++frames;
        return frames < limit;
    }
    double frameSeconds() const override { return 1.0 / 60.0; }
    bool captureFrame(const std::string& path) override {
        shots.push_back(path);
        return path.find("fail") == std::string::npos;
    }
    int frames = 0;
    int limit = 1 << 30;
    std::vector<std::string> shots;
};

// A layer that writes down the touches it gets.
class TouchLog : public Layer {
public:
    static TouchLog* create() { return makeAutoreleased<TouchLog>(); }
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void onTouchesBegan(const TouchSet& t) override { note('d', t); }
    void onTouchesMoved(const TouchSet& t) override { note('m', t); }
    void onTouchesEnded(const TouchSet& t) override { note('u', t); }
    void onTouchesCancelled(const TouchSet& t) override { note('c', t); }
    void onBackKey() override { events += "b;"; }
    std::string events;

private:
    void note(char c, const TouchSet& t) {
        const Vec2 p = t.front()->getLocation();
        events += c;
        events += std::to_string(static_cast<int>(std::lround(p.x))) + "," +
                  std::to_string(static_cast<int>(std::lround(p.y)));
        // Finger 0 goes unnamed.
        if (t.front()->getId() != 0) events += "@" + std::to_string(t.front()->getId());
        events += ";";
    }
};

TEST(ScriptRunnerLoad, RejectsABadLineNamingItsNumber) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 1\n\n# comment\ntapp 1 2\n", "play.txt:4: unknown command \"tapp\""},
        {"tap 1\n", "play.txt:1: \"tap\" takes 2 numbers, got 1 argument"},
        {"tap 1 2 3\n", "play.txt:1: \"tap\" takes 2 numbers, got 3 arguments"},
        {"down 1 x\n", "play.txt:1: \"x\" is not a number"},
        {"down 1\n", "play.txt:1: \"down\" takes X Y and an optional finger, got 1 argument"},
        {"move 1 2 3 4\n", "play.txt:1: \"move\" takes X Y and an optional finger, got 4 arguments"},
        {"up 1 2 10\n", "play.txt:1: a finger is a whole number from 0 to 9"},
        {"down 1 2 -1\n", "play.txt:1: a finger is a whole number from 0 to 9"},
        {"cancel 1 2 0.5\n", "play.txt:1: a finger is a whole number from 0 to 9"},
        {"cancel 1 2 one\n", "play.txt:1: \"one\" is not a number"},
        {"  # indented comment\nwait -1\n", "play.txt:2: a negative time"},
        {"drag 1 2 3 4\n", "play.txt:1: \"drag\" takes 5 numbers"},
        {"drag 1 2 3 4 -0.5\n", "play.txt:1: a negative time"},
        {"back now\n", "play.txt:1: \"back\" takes no arguments"},
        {"shot\n", "play.txt:1: \"shot\" takes one file name"},
        {"seed 1.5\n", "play.txt:1: a seed is a whole number"},
        {"seed -3\n", "play.txt:1: a seed is a whole number"},
        {"stats now\n", "play.txt:1: \"stats\" takes no arguments"},
        {"wait inf\n", "play.txt:1: \"inf\" is not a number"},
    };
    CountingDriver d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRunner r(d);
        EXPECT_FALSE(r.loadText(c.script, "play.txt"));
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
        EXPECT_EQ(r.size(), 0u);
    }
    EXPECT_EQ(d.frames, 0);  // nothing ran
}

TEST(ScriptRunnerLoad, AMissingFileIsAnError) {
    CountingDriver d;
    ScriptRunner r(d);
    EXPECT_FALSE(r.loadFile("/nonexistent/dir/play.txt"));
    EXPECT_NE(r.error().find("cannot read"), std::string::npos);
}

// Runs a loaded script whole, or a frame at a time as a browser's frame loop
// does: then every call that goes on has run exactly one frame.
bool play(ScriptRunner& r, CountingDriver& d, bool stepped) {
    if (!stepped) return r.run();
    for (;;) {
        const int before = d.frames;
        if (!r.step()) return r.error().empty();
        EXPECT_EQ(d.frames, before + 1) << "a step that goes on runs one frame";
    }
}

class ScriptRunnerRun : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        layer_ = TouchLog::create();
        scene->addChild(layer_);
        Director::instance().runWithScene(scene);
        rt_.step();
    }
    HeadlessRuntime rt_;
    TouchLog* layer_ = nullptr;
    CountingDriver driver_;
};

TEST_F(ScriptRunnerRun, EachCommandRunsItsFramesAndTouches) {
    struct Case {
        const char* script;
        int frames;
        const char* events;
    } cases[] = {
        {"wait 1\n", 60, ""},
        {"wait 0.5\nwait 0\n", 30, ""},
        {"tap 100 200\n", 2, "d100,200;u100,200;"},
        {"down 10 20\nmove 30 40\nup 50 60\n", 3, "d10,20;m30,40;u50,60;"},
        // Two fingers at once, each its own touch; a cancelled one.
        {"down 10 20\ndown 30 40 1\nmove 35 45 1\nmove 15 25\nup 35 45 1\nup 15 25 0\n", 6,
         "d10,20;d30,40@1;m35,45@1;m15,25;u35,45@1;u15,25;"},
        {"down 5 6 9\ncancel 7 8 9\nmove 7 8 9\n", 3, "d5,6@9;c7,8@9;"},
        {"drag 0 0 100 50 0.05\n", 5, "d0,0;m33,17;m67,33;m100,50;u100,50;"},
        {"back\n", 1, "b;"},
        {"# only a comment\n\n", 0, ""},
    };
    for (bool stepped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(stepped ? "stepped: " : "whole: ") + c.script);
            layer_->events.clear();
            driver_.frames = 0;
            ScriptRunner r(driver_);
            ASSERT_TRUE(r.loadText(c.script)) << r.error();
            ASSERT_TRUE(play(r, driver_, stepped)) << r.error();
            EXPECT_EQ(driver_.frames, c.frames);
            EXPECT_EQ(layer_->events, c.events);
        }
    }
}

TEST_F(ScriptRunnerRun, SeedShotAndAFailingLine) {
    for (bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "stepped" : "whole");
        driver_.frames = 0;
        driver_.shots.clear();
        ScriptRunner r(driver_);
        ASSERT_TRUE(r.loadText("seed 42\nshot a.png\nwait 0.1\nshot fail.png\nwait 1\n", "s.txt"));
        EXPECT_FALSE(play(r, driver_, stepped));
        EXPECT_NE(r.error().find("s.txt:4: cannot save the frame to fail.png"), std::string::npos) << r.error();
        EXPECT_EQ(driver_.shots, (std::vector<std::string>{"a.png", "fail.png"}));
        EXPECT_EQ(driver_.frames, 6);  // the last wait never ran
    }
    Random expected(42);
    random().seed(42);
    EXPECT_EQ(random().nextU32(), expected.nextU32());
}

TEST_F(ScriptRunnerRun, TheGameAddsCommandsWithChecksOfTheirOwn) {
    ScriptRunner r(driver_);
    std::vector<std::string> seen;
    r.addCommand(
        "setting",
        [&](ScriptRunner&, const ScriptLine& l, std::string&) {
            seen.push_back(l.args[0] + "=" + l.args[1]);
            return true;
        },
        [](ScriptRunner&, const ScriptLine& l, std::string& error) {
            if (l.args.size() == 2) return true;
            error = "\"setting\" takes a key and a value";
            return false;
        });
    r.addCommand("message", [&](ScriptRunner&, const ScriptLine& l, std::string&) {
        seen.push_back(l.rest);
        return true;
    });
    EXPECT_FALSE(r.loadText("setting music\n", "g.txt"));
    EXPECT_NE(r.error().find("g.txt:1: \"setting\" takes a key and a value"), std::string::npos);
    ASSERT_TRUE(r.loadText("setting music 0\nmessage {\"group\": \"a b\"}\n"));
    ASSERT_TRUE(r.run());
    EXPECT_EQ(seen, (std::vector<std::string>{"music=0", "{\"group\": \"a b\"}"}));
}

TEST_F(ScriptRunnerRun, ADriverThatStopsEndsTheRunEarly) {
    driver_.limit = 10;
    ScriptRunner r(driver_);
    ASSERT_TRUE(r.loadText("wait 1\ntap 1 1\n"));
    EXPECT_TRUE(r.run());
    EXPECT_EQ(driver_.frames, 10);
    EXPECT_EQ(layer_->events, "");
    // Stepped, the frame that stops the driver ends the script too.
    driver_.frames = 0;
    ScriptRunner s(driver_);
    ASSERT_TRUE(s.loadText("wait 1\ntap 1 1\n"));
    int calls = 1;
    while (s.step()) ++calls;
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(s.error().empty());
    EXPECT_EQ(layer_->events, "");
}

// ---- the program entry, headless ----

class TinyApp : public Application {
public:
    explicit TinyApp(std::string picture) : picture_(std::move(picture)) {}
    bool applicationDidFinishLaunching() override {
        Director& d = Director::instance();
        d.setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
        d.setAnimationInterval(1.0 / 60.0);
        Scene* scene = Scene::create();
        scene->setName("Tiny");
        Sprite* s = Sprite::create(picture_);
        s->setAnchorPoint(Vec2(0.f, 0.f));
        s->setScale(512.f / 8.f, 384.f / 8.f);  // the bottom left quarter
        scene->addChild(s);
        d.runWithScene(scene);
        log("tiny launched");
        return true;
    }
    void applicationDidEnterBackground() override {
        Director::instance().stopAnimation();
        log("tiny background");
    }
    void applicationWillEnterForeground() override {
        Director::instance().startAnimation();
        log("tiny foreground");
    }

private:
    std::string picture_;
};

// Draws a random number while it launches, as a first screen's particles do.
class DrawingApp : public TinyApp {
public:
    using TinyApp::TinyApp;
    bool applicationDidFinishLaunching() override {
        log("tiny drew %u", static_cast<unsigned>(random().nextU32()));
        return TinyApp::applicationDidFinishLaunching();
    }
};

// Says at launch how many bands ahead its pictures decode before their upload.
class AheadApp : public TinyApp {
public:
    using TinyApp::TinyApp;
    bool applicationDidFinishLaunching() override {
        log("tiny ahead %d", Texture2D::bandsAheadBeforeUpload());
        return TinyApp::applicationDidFinishLaunching();
    }
};

template <class App = TinyApp>
int runWith(const std::vector<std::string>& args, const std::string& picture) {
    std::vector<std::string> all{"game"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    return runGame(static_cast<int>(argv.size()), argv.data(), [picture] { return std::make_unique<App>(picture); });
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RunGame : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({dir_.path()});
        writePng(dir_.file("green.png"), Picture(8, 8, Rgba{0, 255, 0, 255}));
    }
    void TearDown() override {
        Director::instance().reset();
        // Each test writes its pictures into a folder of its own.
        TextureCache::instance().removeAll();
        FileUtils::instance().setSearchPaths(saved_);
    }
    void script(const std::string& text) {
        ASSERT_TRUE(FileUtils::writeAtomically(dir_.file("play.txt"), text.data(), text.size()));
    }
    TempDir dir_;
    std::vector<std::string> saved_;
};

TEST_F(RunGame, HeadlessScriptWritesShotsAndATrace) {
    script("seed 5\nwait 0.5\nbackground\nwait 1\nforeground\ntap 100 100\nshot " + dir_.file("shot.png") + "\n");
    const int status = runWith({"--headless", "--size", "256x192", "--script", dir_.file("play.txt"), "--trace",
                                dir_.file("trace.jsonl")},
                               "green.png");
    ASSERT_EQ(status, 0);
    auto bytes = FileUtils::readPath(dir_.file("shot.png"));
    ASSERT_TRUE(bytes.has_value()) << "no shot: was a GL context available?";
    png::Image img;
    ASSERT_TRUE(png::decode(bytes->data(), bytes->size(), img));
    ASSERT_EQ(img.width, 256);
    ASSERT_EQ(img.height, 192);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(at(10, 180), Rgba{0, 255, 0, 255}));  // bottom left quarter
    EXPECT_TRUE(near(at(200, 20), Rgba{0, 0, 0, 255}));
    const std::string trace = slurp(dir_.file("trace.jsonl"));
    EXPECT_NE(trace.find("{\"frame\":0,\"kind\":\"log\",\"name\":\"line\",\"detail\":{\"text\":\"tiny launched\"}}"),
              std::string::npos)
        << trace.substr(0, 600);
    EXPECT_NE(trace.find("\"kind\":\"scene\""), std::string::npos);
    EXPECT_NE(trace.find("\"kind\":\"script\",\"name\":\"tap\""), std::string::npos);
    // While in the background no frame runs: 30 frames, then the tap's two.
    EXPECT_NE(trace.find("{\"frame\":30,\"kind\":\"script\",\"name\":\"tap\""), std::string::npos);
    EXPECT_NE(trace.find("{\"frame\":32,\"kind\":\"script\",\"name\":\"shot\""), std::string::npos);
    // The launch starts SDL's video ahead of the view; the view took it over
    // and gave it back as it closed.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS | SDL_INIT_VIDEO), 0u);
}

TEST_F(RunGame, StatsWriteTheLastFramesCountersAndTheSpanSinceTheLastStats) {
    // The 8 x 8 picture covers the bottom left quarter of the window: one
    // draw, one quad, a quarter of the window blended, one texture of 256 bytes.
    script("wait 0.5\nstats\nwait 0.25\nstats\n");
    ASSERT_EQ(runWith({"--headless", "--size", "256x192", "--script", dir_.file("play.txt"), "--trace",
                       dir_.file("trace.jsonl")},
                      "green.png"),
              0);
    std::vector<std::string> lines;
    std::istringstream in(slurp(dir_.file("trace.jsonl")));
    for (std::string line; std::getline(in, line);)
        if (line.find("\"kind\":\"stats\"") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        for (const char* field : {"\"draw_calls\":1,", "\"quads\":1,", "\"blended_screens\":0.25,",
                                  "\"texture_bytes\":256,", "\"textures\":1,", "\"worst_frame_ms\":"})
            EXPECT_NE(line.find(field), std::string::npos) << field;
    }
    EXPECT_NE(lines[0].find("\"frames\":30,"), std::string::npos);
    EXPECT_NE(lines[1].find("\"frames\":15,"), std::string::npos);
}

TEST_F(RunGame, TheFirstSeedAlsoFixesTheDrawsOfTheLaunch) {
    // The seed stands after the launch and a wait, and a second one follows:
    // the launch's draw is still the first seed's first number.
    script("wait 0.1\nseed 9\nwait 0.1\nseed 4\n");
    LogCapture logs;
    ASSERT_EQ(runWith<DrawingApp>({"--headless", "--size", "64x48", "--script", dir_.file("play.txt")}, "green.png"),
              0);
    Random seeded(9);
    EXPECT_TRUE(logs.contains("tiny drew " + std::to_string(seeded.nextU32()))) << logs.text();
    // The lines themselves still seed where they stand.
    Random fourth(4);
    EXPECT_EQ(random().nextU32(), fourth.nextU32());
}

TEST_F(RunGame, TheLaunchDecodesItsPicturesAheadUntilTheViewOpens) {
    script("wait 0.1\n");
    LogCapture logs;
    ASSERT_EQ(runWith<AheadApp>({"--headless", "--size", "64x48", "--script", dir_.file("play.txt")}, "green.png"), 0);
    EXPECT_TRUE(logs.contains("tiny ahead " + std::to_string(Texture2D::kBandsAhead))) << logs.text();
    EXPECT_EQ(Texture2D::bandsAheadBeforeUpload(), 1) << "the frames after the launch decode one band ahead";
}

// The launch chooses the driver's settings once per process, before the
// driver loads, so each case runs in a fresh copy of this program: the
// software rasterizer interprets the vertex stage and compiles without LLVM's
// optimizing passes, unless the user chose otherwise.
TEST_F(RunGame, TheLaunchChoosesTheRasterizersCompilingUnlessTheUserChose) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    script("wait 0.1\nshot " + dir_.file("shot.png") + "\n");
    const struct {
        const char* name;
        const char* given;  // before the launch, null: unset
        const char* expect;
    } cases[] = {
        {"DRAW_USE_LLVM", nullptr, "0"},   {"DRAW_USE_LLVM", "1", "1"},      {"DRAW_USE_LLVM", "0", "0"},
        {"GALLIVM_PERF", nullptr, "nopt"}, {"GALLIVM_PERF", "brilinear", "brilinear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + (c.given ? c.given : "unset"));
        EXPECT_EXIT(
            {
                if (c.given) setenv(c.name, c.given, 1);
                else unsetenv(c.name);
                const int status =
                    runWith({"--headless", "--size", "64x48", "--script", dir_.file("play.txt")}, "green.png");
                const char* now = std::getenv(c.name);
                // The frame still draws: the picture fills the bottom left quarter.
                png::Image img;
                auto bytes = FileUtils::readPath(dir_.file("shot.png"));
                const bool drawn = bytes && png::decode(bytes->data(), bytes->size(), img) && img.width == 64 &&
                                   img.rgba[(static_cast<size_t>(40) * 64 + 8) * 4 + 1] == 255;
                std::fprintf(stderr, "status=%d now=%s drawn=%d\n", status, now ? now : "unset", drawn);
                std::_Exit(status == 0 && now && std::string(now) == c.expect && drawn ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A window's launch has the loading thread, once the driver is in, compile
// the renderer's variants ahead into the driver's shader cache, while the
// main thread starts the window; with the cache off it compiles none. Either
// way a view then opens and draws. The choice is made once per process, so
// each case runs in a fresh copy of this program; no window is needed, as the
// loading thread draws on a display of its own.
TEST(DriverLoading, AWindowsLaunchFillsTheShaderCacheAheadUnlessTheCacheIsOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool cacheOn : {true, false}) {
        SCOPED_TRACE(cacheOn ? "cache on" : "cache off");
        EXPECT_EXIT(
            {
                TempDir cache;
                setenv("MESA_SHADER_CACHE_DISABLE", cacheOn ? "false" : "true", 1);
                setenv("MESA_SHADER_CACHE_DIR", cache.path().c_str(), 1);
                auto cached = [&] {
                    int files = 0;
                    std::error_code ec;
                    for (const auto& e : std::filesystem::recursive_directory_iterator(cache.path(), ec))
                        if (e.is_regular_file()) ++files;
                    return files;
                };
                GlView::startLoadingDriver(false);
                // The cache's writer stores each variant soon after it is
                // compiled; give a slow machine all the time it needs.
                for (int i = 0; cacheOn && cached() == 0 && i < 600; ++i) SDL_Delay(50);
                GlView::waitForDriver();
                const int files = cached();
                GlView::Options vo;
                vo.width = vo.height = 16;
                vo.headless = true;
                auto view = GlView::create(vo);
                bool drawn = false;
                if (view) {
                    view->renderer().beginFrame();
                    view->renderer().endFrame();
                    drawn = view->renderer().ok() && glGetError() == GL_NO_ERROR;
                }
                std::fprintf(stderr, "cached=%d drawn=%d\n", files, drawn);
                std::_Exit(drawn && (cacheOn ? files > 0 : files == 0) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(RunGame, ABadScriptLineExitsWithItsLineNumberBeforeLaunching) {
    script("wait 1\n# fine so far\ntap one 2\n");
    LogCapture logs;
    EXPECT_EQ(runWith({"--headless", "--script", dir_.file("play.txt")}, "green.png"), 2);
    EXPECT_TRUE(logs.contains("play.txt:3: \"one\" is not a number")) << logs.text();
    EXPECT_FALSE(logs.contains("tiny launched"));
    // No view opened: what the launch started of SDL ahead of it is given back.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS | SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(Texture2D::bandsAheadBeforeUpload(), 1);
}

TEST_F(RunGame, AFailingLineWhileRunningExitsNonZero) {
    script("wait 0.1\nshot /nonexistent/dir/x.png\n");
    LogCapture logs;
    EXPECT_EQ(runWith({"--headless", "--script", dir_.file("play.txt")}, "green.png"), 3);
    EXPECT_TRUE(logs.contains("play.txt:2: cannot save the frame")) << logs.text();
}

TEST_F(RunGame, BadFlagsAreRefused) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--size", "12"}, {"--size", "0x10"}, {"--script"}, {"--fly"}}) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(runWith(args, "green.png"), 2);
    }
}

}  // namespace
}  // namespace sprout::testing
