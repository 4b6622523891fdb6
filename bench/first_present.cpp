// Preloaded into the game program by scripts/cold-start: at the first present
// (SDL_GL_SwapWindow, headless and in a window alike) it lets the swap run,
// waits for GL to finish the frame, prints the milliseconds since
// $SPROUT_SPAWN_NS (CLOCK_MONOTONIC nanoseconds, taken by the caller just
// before it started the program) as "first present: N ms" on stderr, and
// ends the process there, so tearing down is not counted.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    using Finish = void (*)();
    auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (!swap) {
        std::fprintf(stderr, "first present: no SDL_GL_SwapWindow to call\n");
        _exit(70);
    }
    swap(window);
    if (auto finish = reinterpret_cast<Finish>(dlsym(RTLD_DEFAULT, "glFinish"))) finish();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* spawn = std::getenv("SPROUT_SPAWN_NS");
    const long long t0 = spawn ? std::atoll(spawn) : 0;
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::fprintf(stderr, "first present: %.2f ms\n", t0 > 0 ? static_cast<double>(ns - t0) / 1e6 : -1.0);
    std::fflush(stderr);
    _exit(0);
}
