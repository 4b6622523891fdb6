// Memory over a long run of the JNI library: libdentist.so loaded as a host
// loads it and its natives called as a host calls them (init, a tap on play,
// then one nativeRender per frame), drawing the home screen into its
// offscreen GL surface (the desktop default, Mesa's software GL). No JVM: the
// host's static methods are missing, which the library takes as a host that
// has none. The resident set size is printed every 2,000 frames of a
// 20,000-frame run; a flat run keeps it in a band of a few MiB. (Before every
// frame was submitted to the driver, the desktop JVM host grew by about 320
// MiB every 1,200 frames.)
//
// Not linked with the engine: the library brings its own.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "rss.h"

#ifndef SPROUT_JNI_LIBRARY
#error "SPROUT_JNI_LIBRARY names libdentist.so"
#endif

namespace {

constexpr int kSteps = 10;
constexpr int kFramesPerStep = 2000;
constexpr int kW = 1024, kH = 768;

// The natives' C signatures; the environment and class pointers may be null
// for these.
using InitFn = void (*)(void*, void*, int, int);
using RenderFn = void (*)(void*, void*);
using TouchFn = void (*)(void*, void*, int, float, float);

template <typename F>
F native(void* lib, const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
}

void BM_HomeScreenJni20000Frames(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sprout-memory-jni-bench";
    std::filesystem::create_directories(dir);
    ::setenv("SPROUT_WRITABLE_DIR", dir.c_str(), 1);
    ::setenv("SPROUT_FIXED_CLOCK", "1", 1);
    ::setenv("SPROUT_AUDIO", "none", 1);
    void* lib = dlopen(SPROUT_JNI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        state.SkipWithError(dlerror());
        return;
    }
    const auto init = native<InitFn>(lib, "Java_com_tessurik_plovendraskium_GameRenderer_nativeInit");
    const auto render = native<RenderFn>(lib, "Java_com_tessurik_plovendraskium_GameRenderer_nativeRender");
    const auto shutdown = native<RenderFn>(lib, "Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown");
    const auto begin = native<TouchFn>(lib, "Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin");
    const auto end = native<TouchFn>(lib, "Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd");
    if (!init || !render || !shutdown || !begin || !end) {
        state.SkipWithError("a native is missing from the library");
        return;
    }
    for (auto _ : state) {
        sprout::bench::RssSteps steps("JNI library home screen");
        init(nullptr, nullptr, kW, kH);
        for (int i = 0; i < 60; ++i) render(nullptr, nullptr);
        const float x = 538.f, y = 768.f - 203.f;  // play on the splash, in surface pixels
        begin(nullptr, nullptr, 0, x, y);
        render(nullptr, nullptr);
        end(nullptr, nullptr, 0, x, y);
        for (int i = 0; i < 120; ++i) render(nullptr, nullptr);
        steps.sample(0);
        for (int s = 1; s <= kSteps; ++s) {
            for (int i = 0; i < kFramesPerStep; ++i) render(nullptr, nullptr);
            steps.sample(static_cast<long>(s) * kFramesPerStep);
        }
        shutdown(nullptr, nullptr);
        steps.report(state);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HomeScreenJni20000Frames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
