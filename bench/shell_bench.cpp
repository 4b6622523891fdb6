// The screens before the treatment, with the game's own art: one steady frame
// of the home screen (three animated germs, the pulsing title and play button,
// the particle shower) and of patient selection, drawn through the null
// renderer (the engine's CPU work) and through GL on an offscreen surface
// (finished on the GPU); and the share button's picture (draw into a render
// texture, read back, encode, write atomically), which is a one-off hitch on
// a tap rather than a per-frame cost. Heap allocations per frame are counted.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "HelloWorld.h"
#include "Level_Screen.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of the process. Every form of new and delete is
// replaced, malloc-backed, so the halves always match (also under ASan).
namespace {
void* counted(std::size_t n, std::size_t align = 0) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) n = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(n);
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return orThrow(counted(n)); }
void* operator new[](std::size_t n) { return orThrow(counted(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(counted(n, static_cast<std::size_t>(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(counted(n, static_cast<std::size_t>(a))); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace sprout;

enum class Screen { Home, Level };

// One screen running headless, past its entrance animations.
struct Running {
    Running(Screen screen, bool withGl) {
        setLogSink([](std::string_view) {});
        AudioEngine::selectBackend("none");
        if (withGl) {
            GlView::Options o;
            o.headless = true;
            gl = GlView::create(o);
            if (gl) rt.setRenderer(&gl->renderer());
        }
        Director::instance().replaceScene(screen == Screen::Home ? HelloWorld::scene() : Level_Screen::scene());
        rt.advance(3.0);  // everything has arrived; the shower is in full flow
    }
    ~Running() { setLogSink(nullptr); }
    std::unique_ptr<GlView> gl;  // outlives the runtime's engine and its textures
    HeadlessRuntime rt;
};

void frames(benchmark::State& state, Screen screen, bool withGl) {
    Running run(screen, withGl);
    if (withGl && !run.gl) {
        state.SkipWithError("no GLES2 context");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        run.rt.step();
        if (withGl) glFinish();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["draws"] = run.rt.renderer().lastFrameStats().drawCalls;
    state.counters["quads"] = run.rt.renderer().lastFrameStats().quads;
}

void BM_HomeFrame_Null(benchmark::State& s) { frames(s, Screen::Home, false); }
void BM_HomeFrame_Gl(benchmark::State& s) { frames(s, Screen::Home, true); }
void BM_LevelFrame_Null(benchmark::State& s) { frames(s, Screen::Level, false); }
void BM_LevelFrame_Gl(benchmark::State& s) { frames(s, Screen::Level, true); }

// A share tap: the frame that takes it, with the picture made and saved.
void BM_SharePicture_Gl(benchmark::State& state) {
    Running run(Screen::Home, true);
    if (!run.gl) {
        state.SkipWithError("no GLES2 context");
        return;
    }
    for (auto _ : state) {
        run.rt.touchDown(Vec2(100.f, 400.f));
        run.rt.step();
        glFinish();
        state.PauseTiming();
        run.rt.touchUp(Vec2(100.f, 400.f));
        run.rt.advance(0.6);  // past the share guard
        state.ResumeTiming();
    }
}

BENCHMARK(BM_HomeFrame_Null);
BENCHMARK(BM_HomeFrame_Gl);
BENCHMARK(BM_LevelFrame_Null);
BENCHMARK(BM_LevelFrame_Gl);
BENCHMARK(BM_SharePicture_Gl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
