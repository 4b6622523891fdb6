// Preloaded into the game program by scripts/cold-start: at the first present
// (SDL_GL_SwapWindow, headless and in a window alike) it lets the swap run,
// waits for GL to finish the frame, prints the milliseconds since
// $SPROUT_SPAWN_NS (CLOCK_MONOTONIC nanoseconds, taken by the caller just
// before it started the program) as "first present: N ms" on stderr, and
// ends the process there, so tearing down is not counted.
//
// On the way it notes when the steps before that frame ended, and prints them
// on a second line, "start-up: " then NAME=MS pairs: the GL driver loaded
// (the first eglInitialize the program itself calls returned: the driver's
// loading thread), the window made (SDL_CreateWindow, with its GL start), the
// GL context made, the view's first draw call (on the thread that made that
// context) entered and returned (the shader compiles of that batch happen
// inside it), and the frame handed to the swap.
// A step the program never took is left out.

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

namespace {

long long nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double sinceSpawnMs(long long ns) {
    static const long long t0 = [] {
        const char* spawn = std::getenv("SPROUT_SPAWN_NS");
        return spawn ? std::atoll(spawn) : 0LL;
    }();
    return t0 > 0 ? static_cast<double>(ns - t0) / 1e6 : -1.0;
}

// The steps, in the order they are printed; each keeps the first time it was reached.
enum Step { kDriver, kWindow, kContext, kDrawEntered, kDrawReturned, kSwap, kSteps };
const char* const kStepNames[kSteps] = {"driver", "window", "context", "first_draw_in", "first_draw_out", "swap"};
std::atomic<long long> g_at[kSteps];
// The thread that made the view's GL context: its draws are the frame's (the
// driver's loading thread draws ahead on a context of its own).
thread_local bool t_viewThread = false;

void mark(Step s) {
    long long none = 0;
    g_at[s].compare_exchange_strong(none, nowNs());
}

template <class Fn>
Fn next(const char* name) {
    Fn fn = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
    if (!fn) {
        std::fprintf(stderr, "first present: no %s to call\n", name);
        _exit(70);
    }
    return fn;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned eglInitialize(void* display, int* major, int* minor) {
    using Fn = unsigned (*)(void*, int*, int*);
    static const Fn real = next<Fn>("eglInitialize");
    const unsigned ok = real(display, major, minor);
    mark(kDriver);
    return ok;
}

__attribute__((visibility("default"))) SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h,
                                                                    unsigned flags) {
    using Fn = SDL_Window* (*)(const char*, int, int, int, int, unsigned);
    static const Fn real = next<Fn>("SDL_CreateWindow");
    SDL_Window* window = real(title, x, y, w, h, flags);
    mark(kWindow);
    return window;
}

__attribute__((visibility("default"))) void* SDL_GL_CreateContext(SDL_Window* window) {
    using Fn = void* (*)(SDL_Window*);
    static const Fn real = next<Fn>("SDL_GL_CreateContext");
    void* context = real(window);
    t_viewThread = true;
    mark(kContext);
    return context;
}

__attribute__((visibility("default"))) void glDrawElements(unsigned mode, int count, unsigned type,
                                                           const void* indices) {
    using Fn = void (*)(unsigned, int, unsigned, const void*);
    static const Fn real = next<Fn>("glDrawElements");
    if (!t_viewThread) return real(mode, count, type, indices);
    mark(kDrawEntered);
    real(mode, count, type, indices);
    mark(kDrawReturned);
}

__attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    using Finish = void (*)();
    static const Swap swap = next<Swap>("SDL_GL_SwapWindow");
    mark(kSwap);
    swap(window);
    if (auto finish = reinterpret_cast<Finish>(dlsym(RTLD_DEFAULT, "glFinish"))) finish();
    const long long done = nowNs();
    std::fprintf(stderr, "first present: %.2f ms\n", sinceSpawnMs(done));
    std::fprintf(stderr, "start-up:");
    for (int s = 0; s < kSteps; ++s)
        if (const long long at = g_at[s].load()) std::fprintf(stderr, " %s=%.2f", kStepNames[s], sinceSpawnMs(at));
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    _exit(0);
}

}  // extern "C"
