// The tongue screen's frame after a long spray: every move of the mouth
// freshener adds one "fresh_part.plist" puff and none is ever removed, so a
// long drag leaves thousands of finished systems in the screen. Each benchmark
// iteration is one frame of the running game (scheduler, actions, touch
// dispatch, drawing), after 0, 1,000 or 5,000 spray moves.
//
//   BM_TongueFrame/moves/held:1  the finger rests: the puffs have all finished
//   BM_TongueFrame/moves/held:0  the finger moves on: one more puff per frame
//                                (600 frames, so 600 more puffs by the end)
//
// The counting renderer measures the engine's own work; the GL variants draw
// through GLES2 on an offscreen surface (Mesa's software rasteriser here, so
// their absolute figures say more about the CPU than about a phone).
#include <benchmark/benchmark.h>

#include <memory>

#include "Tongue_view.h"
#include "audio/audio_engine.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "render/particle_system.h"

using namespace sprout;

namespace {

constexpr Vec2 kShelf{517, 135};

int puffsIn(const Node* screen, int* live) {
    int n = 0;
    *live = 0;
    for (const Node* child : screen->getChildren())
        if (auto* p = dynamic_cast<const ParticleSystem*>(child); p && p->definition().file == "fresh_part.plist") {
            ++n;
            if (!p->isFinished()) ++*live;
        }
    return n;
}

void tongueFrame(benchmark::State& state, bool gl) {
    const int moves = static_cast<int>(state.range(0));
    const bool held = state.range(1) != 0;

    auto rt = std::make_unique<HeadlessRuntime>();
    AudioEngine::selectBackend("none");
    std::unique_ptr<GlView> view;
    if (gl) {
        GlView::Options vo;
        vo.headless = true;
        view = GlView::create(vo);
        if (!view) {
            state.SkipWithError("no GLES2 context");
            return;
        }
    }
    if (!ParticleCache::instance().definition("fresh_part.plist")->loaded) {
        state.SkipWithError("fresh_part.plist not found: build the assets first");
        return;
    }

    Director& director = Director::instance();
    director.runWithScene(Tongue_view::scene());
    rt->step();
    auto* screen = dynamic_cast<tongue::TongueScreen*>(director.getRunningScene()->getChildren().front());
    if (!screen) {
        state.SkipWithError("no tongue screen");
        return;
    }
    // To the freshener, picked up from the shelf; the drag itself runs with the
    // counting renderer (fast), the measured frames with the chosen one.
    for (int i = 0; i < 2; ++i) {
        rt->tap(screen->next_button->getParent()->convertToWorldSpace(screen->next_button->getPosition()));
        rt->advance(1.0);
    }
    rt->touchDown(kShelf);
    rt->step();
    for (int i = 0; i < moves; ++i) {
        rt->touchMove(Vec2(400.f + static_cast<float>(i % 300), 300.f + static_cast<float>(i % 100)));
        rt->step();
    }
    // Long enough for every puff to finish.
    rt->advance(2.0);
    if (view) rt->setRenderer(&view->renderer());
    rt->step();

    int frame = 0;
    for (auto _ : state) {
        if (!held) rt->touchMove(Vec2(400.f + static_cast<float>(frame % 300), 300.f));
        director.stepFrame(HeadlessRuntime::kFrame);
        ++frame;
    }
    int live = 0;
    state.counters["puffs"] = static_cast<double>(puffsIn(screen, &live));
    state.counters["live_puffs"] = static_cast<double>(live);
    state.counters["children"] = static_cast<double>(screen->getChildren().size());

    rt.reset();
}

void BM_TongueFrame(benchmark::State& state) { tongueFrame(state, false); }
void BM_TongueFrameGL(benchmark::State& state) { tongueFrame(state, true); }

}  // namespace

BENCHMARK(BM_TongueFrame)->ArgNames({"moves", "held"})->ArgsProduct({{0, 1000, 5000}, {1}})
    ->Unit(benchmark::kMicrosecond);
// Spraying on adds a puff per frame: ten seconds of it, so the count stays near the start's.
BENCHMARK(BM_TongueFrame)->ArgNames({"moves", "held"})->ArgsProduct({{0, 1000, 5000}, {0}})
    ->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TongueFrameGL)->ArgNames({"moves", "held"})->ArgsProduct({{0, 1000, 5000}, {1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
