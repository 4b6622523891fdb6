// Texture memory of every screen, with the game's own pictures and the GL
// renderer on an offscreen surface, at 1x (1024 x 768) and with the sharp set
// (2048 x 1536, content scale 2), under show-all so the side art counts too.
// Each run leaves the previous screen (its pictures are freed), then builds
// the screen and draws it for half a second; the renderer's counter gives the
// most texture memory held at once (peak_MB) and what stays (held_MB). The
// time is the screen's cold start: building it, decoding and uploading every
// picture it shows.

#include <benchmark/benchmark.h>

#include <memory>

#include "AppDelegate.h"
#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Normal_View_Done.h"
#include "Normal_View_Done_Boy.h"
#include "SplashActivity.h"
#include "Tongue_view.h"
#include "Tongue_view_Boy.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"

using namespace sprout;

namespace {

struct ScreenRow {
    const char* name;
    Scene* (*make)();
};
const ScreenRow kScreens[] = {
    {"SplashActivity", &SplashActivity::scene},     {"HelloWorld", &HelloWorld::scene},
    {"Level_Screen", &Level_Screen::scene},         {"Dent_View", &Dent_View::scene},
    {"Dent_View_Boy", &Dent_View_Boy::scene},       {"Tongue_view", &Tongue_view::scene},
    {"Tongue_view_Boy", &Tongue_view_Boy::scene},   {"Normal_View_Done", &Normal_View_Done::scene},
    {"Normal_View_Done_Boy", &Normal_View_Done_Boy::scene},
};
constexpr int kScreenCount = static_cast<int>(sizeof kScreens / sizeof kScreens[0]);

// The launched game on a surface of one density, kept for every run of it.
struct Game {
    explicit Game(int w, int h) {
        setLogSink([](std::string_view) {});
        HeadlessRuntime::Options o;
        o.width = static_cast<float>(w);
        o.height = static_cast<float>(h);
        o.withDesignResolution = false;
        o.fit = ResolutionPolicy::ShowAll;
        rt = std::make_unique<HeadlessRuntime>(o);
        AudioEngine::selectBackend("none");
        GlView::Options vo;
        vo.width = w;
        vo.height = h;
        vo.headless = true;
        view = GlView::create(vo);
        if (!view) return;
        rt->setRenderer(&view->renderer());
        app = std::make_unique<AppDelegate>();
        app->run();
        rt->step();
    }
    ~Game() {
        app.reset();
        rt.reset();  // the engine ends while the GL view lives
        view.reset();
        setLogSink(nullptr);
    }
    std::unique_ptr<HeadlessRuntime> rt;
    std::unique_ptr<GlView> view;
    std::unique_ptr<AppDelegate> app;
};

void BM_ScreenTextureMemory(benchmark::State& state) {
    const ScreenRow& screen = kScreens[state.range(0)];
    const bool sharp = state.range(1) == 2;
    Game game(sharp ? 2048 : 1024, sharp ? 1536 : 768);
    if (!game.view) {
        state.SkipWithError("no GLES2 context");
        return;
    }
    Director& d = Director::instance();
    Renderer& r = game.view->renderer();
    double peak = 0.0, held = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        d.replaceScene(Scene::create());
        game.rt->step(2);
        r.resetPeakTextureBytes();
        state.ResumeTiming();
        d.replaceScene(screen.make());
        game.rt->step(30);
        peak = static_cast<double>(r.peakTextureBytes()) / (1024.0 * 1024.0);
        held = static_cast<double>(r.textureBytes()) / (1024.0 * 1024.0);
    }
    state.SetLabel(std::string(screen.name) + (sharp ? " 2x" : " 1x"));
    state.counters["peak_MB"] = peak;
    state.counters["held_MB"] = held;
}

void screenArgs(benchmark::internal::Benchmark* b) {
    for (int scale : {1, 2})
        for (int i = 0; i < kScreenCount; ++i) b->Args({i, scale});
}

BENCHMARK(BM_ScreenTextureMemory)->Apply(screenArgs)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
