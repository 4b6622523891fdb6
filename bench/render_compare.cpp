// Our renderer beside its peers on one workload (render_compare_workload.h):
// N moving, turning, alpha-blended sprites from 8 textures drawn 1:1 into a
// 1024 x 768 window. Every library draws into a window of its own on the same
// X display (run under xvfb-run), each frame presented with vsync off and then
// waited for (glFinish), so a frame's time includes its pixels. Each library
// and sprite count runs in a process of its own; the runs go in rounds, the
// libraries in turn (the first one changes every round), and each figure is
// the median frame of the median run.
//
//   render_compare [--rounds R] [--seconds S]   every library and workload, then the ratios
//   render_compare --one LIB N SIZE [--seconds S]   one run: prints "frame_ms <median>"
//
// LIB: sprout (ours: the engine's scene graph, renderer and window), sdl2 (SDL2's
// own renderer), sfml (SFML 2.5, when built with it), allegro (Allegro 5, when
// built with it). Workloads: 1k, 4k, 16k, 64k sprites at 32 px; 16k, 64k at 4 px.
// The ratio printed is the best peer's frame time over ours: above 1, ours is faster.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "director/director.h"
#include "platform/gl_view.h"
#include "render/png.h"
#include "render/texture.h"
#include "render_compare_workload.h"
#include "scene/layer.h"
#include "scene/sprite.h"

#ifdef SPROUT_BENCH_SFML
#include <SFML/Graphics.hpp>
#endif
#ifdef SPROUT_BENCH_ALLEGRO
#include <allegro5/allegro.h>
#endif

// Plays two roles from one executable. Without --one, main hands over to drive, which has runChild
// start the same program again for each round, workload and library, read the child's frame_ms
// line through a pipe, and prints a table of medians. With --one, main finds the name in
// kLibraries and calls its run function, which opens a window, builds textures and sprites from
// the shared workload, and gives measure a lambda that draws one frame. A run that cannot start
// returns -1; main turns that into a non-zero exit status, runChild turns it back into -1, and
// median leaves it out.
extern char** environ;

namespace sprout::bench::compare {
namespace {

using Clock = std::chrono::steady_clock;
// Frames drawn before timing starts and never counted, so the one-off costs of the first frames
// stay out of the median.
constexpr int kWarmFrames = 15;
constexpr int kMinFrames = 30;
constexpr int kMaxFrames = 600;

// Runs `frame` (update, draw, present, finish) until `seconds` and at least
// kMinFrames have passed; the median frame in milliseconds.
double measure(double seconds, const std::function<void()>& frame) {
    for (int i = 0; i < kWarmFrames; ++i) frame();
    std::vector<double> ms;
    const auto start = Clock::now();
    // The cap comes first: 1 ms frames stop at 600, after about 0.6 s, even when 1.5 s were asked
    // for. Slow frames run past the time instead: at 100 ms each, 1.5 s is over after 15 frames,
    // but the loop goes on to 30.
    while (static_cast<int>(ms.size()) < kMaxFrames &&
           (static_cast<int>(ms.size()) < kMinFrames ||
            std::chrono::duration<double>(Clock::now() - start).count() < seconds)) {
        const auto t0 = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed. With an
    // even count this is the upper middle: of 30 frames, index 15, the 16th fastest. The list
    // cannot be empty, as kMinFrames is above zero.
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

// ---- ours: the engine's window (GlView), scene graph and renderer, one frame
// by the director ----
double runSprout(int n, int size, double seconds) {
    GlView::Options vo;
    vo.width = kWidth;
    vo.height = kHeight;
    vo.resizable = false;
    vo.title = "sprout";
    std::unique_ptr<GlView> view = GlView::create(vo);
    if (!view) return -1.0;
    // The swap interval applies to the current GL context, so this has to follow the making of the
    // view.
    SDL_GL_SetSwapInterval(0);
    Director& d = Director::instance();
    d.setHostFit(ResolutionPolicy::ExactFit);
    view->attachToDirector();
    // The design size equals the window size, so one design unit is one pixel and sprites are
    // drawn 1:1.
    d.setDesignResolutionSize(static_cast<float>(kWidth), static_cast<float>(kHeight), ResolutionPolicy::ExactFit);
    std::vector<Texture2D*> tex;
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k, size);
        png::premultiply(px);
        tex.push_back(Texture2D::createFromPixels("disc" + std::to_string(k), size, size, std::move(px)));
    }
    auto model = makeSprites(n);
    Scene* scene = Scene::create();
    std::vector<Sprite*> sprites;
    // Sprites are made in model order, so sprites[i] always belongs to model[i]; the frame lambda
    // relies on that pairing.
    for (const MovingSprite& m : model) {
        Sprite* s = Sprite::createWithTexture(tex[static_cast<std::size_t>(m.texture)]);
        scene->addChild(s);
        sprites.push_back(s);
    }
    d.runWithScene(scene);
    const double ms = measure(seconds, [&] {
        // A fixed step rather than the measured time: the model moves on by the same amount per
        // frame in every library, however fast it draws.
        step(model, 1.f / 60.f);
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(model[i].x, model[i].y);
            sprites[i]->setRotation(model[i].angle);
        }
        d.stepFrame(1.f / 60.f);  // draws, submits and presents
        glFinish();
    });
    // The director lets go of its state while the view still exists; the view goes last.
    d.reset();
    view.reset();
    return ms;
}

// ---- SDL2's own renderer, in an SDL window ----
double runSdl(int n, int size, double seconds) {
    // SDL reads this hint when a texture is created, so it must be set before the texture loop.
    // "1" asks for linear filtering, as the SFML and Allegro runs do.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1.0;
    SDL_Window* win = SDL_CreateWindow("sdl2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    // Without a window the renderer stays null too, so the one check below covers both failures.
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren) {
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1.0;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(ren, &info);
    // Goes to stderr because stdout is the pipe that runChild reads the result from.
    std::fprintf(stderr, "sdl2 renderer: %s\n", info.name);
    std::vector<SDL_Texture*> tex;
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k, size);
        // ABGR8888 names a packed 32-bit value: on a little-endian machine its bytes lie in memory
        // as R, G, B, A.
        SDL_Texture* t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size, size);
        SDL_UpdateTexture(t, nullptr, px.data(), size * 4);
        // This mode multiplies the source colour by its alpha while blending, so the pixels are
        // uploaded without the premultiply step of runSprout and runAllegro.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        tex.push_back(t);
    }
    auto model = makeSprites(n);
    const float half = static_cast<float>(size) / 2.f;
    const double ms = measure(seconds, [&] {
        step(model, 1.f / 60.f);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        for (const MovingSprite& m : model) {
            // The model holds sprite centres and SDL wants the top left corner: a 32 px sprite at
            // (100, 100) gets a rectangle starting at (84, 84). The null centre in the call below
            // turns it about the rectangle's middle.
            const SDL_FRect dst{m.x - half, m.y - half, static_cast<float>(size), static_cast<float>(size)};
            SDL_RenderCopyExF(ren, tex[static_cast<std::size_t>(m.texture)], nullptr, &dst, m.angle, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(ren);
        glFinish();
    });
    // Textures go before the renderer, because destroying the renderer frees those it still has
    // and would leave these pointers dangling.
    for (SDL_Texture* t : tex) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ms;
}

#ifdef SPROUT_BENCH_SFML
double runSfml(int n, int size, double seconds) {
    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "sfml", sf::Style::Titlebar);
    window.setVerticalSyncEnabled(false);
    // Sized once and not grown later: an sf::Sprite keeps only a pointer to its texture, so moving
    // the elements would break the sprites set up below.
    std::vector<sf::Texture> tex(kTextures);
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k, size);
        tex[static_cast<std::size_t>(k)].create(static_cast<unsigned>(size), static_cast<unsigned>(size));
        tex[static_cast<std::size_t>(k)].update(px.data());
        tex[static_cast<std::size_t>(k)].setSmooth(true);
    }
    auto model = makeSprites(n);
    std::vector<sf::Sprite> sprites(model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        sprites[i].setTexture(tex[static_cast<std::size_t>(model[i].texture)]);
        // SFML places and turns a sprite about its origin, by default the top left corner. Moving
        // it to the middle, (16, 16) at 32 px, lets the model's centres be used unchanged.
        sprites[i].setOrigin(static_cast<float>(size) / 2.f, static_cast<float>(size) / 2.f);
    }
    const double ms = measure(seconds, [&] {
        step(model, 1.f / 60.f);
        window.clear(sf::Color::Black);
        for (std::size_t i = 0; i < model.size(); ++i) {
            sprites[i].setPosition(model[i].x, model[i].y);
            sprites[i].setRotation(model[i].angle);
            window.draw(sprites[i]);
        }
        window.display();
        glFinish();
    });
    window.close();
    return ms;
}
#endif

#ifdef SPROUT_BENCH_ALLEGRO
double runAllegro(int n, int size, double seconds) {
    if (!al_init()) return -1.0;
    // These settings affect only displays created afterwards, so they come before
    // al_create_display. ALLEGRO_SUGGEST lets creation succeed even where vsync cannot be switched
    // off.
    al_set_new_display_flags(ALLEGRO_OPENGL | ALLEGRO_WINDOWED);
    al_set_new_display_option(ALLEGRO_VSYNC, 2, ALLEGRO_SUGGEST);  // 2: off
    ALLEGRO_DISPLAY* display = al_create_display(kWidth, kHeight);
    if (!display) return -1.0;
    // Also read at creation time, so it must be set before the bitmaps are made.
    al_set_new_bitmap_flags(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
    std::vector<ALLEGRO_BITMAP*> tex;
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k, size);
        png::premultiply(px);  // Allegro blends premultiplied by default
        ALLEGRO_BITMAP* b = al_create_bitmap(size, size);
        // A write-only lock does not keep the old contents, so every row has to be filled. Rows
        // are copied one at a time because the region's pitch need not equal size * 4.
        ALLEGRO_LOCKED_REGION* lr = al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
        for (int y = 0; y < size; ++y)
            std::memcpy(static_cast<std::uint8_t*>(lr->data) + y * lr->pitch,
                        &px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4],
                        static_cast<std::size_t>(size) * 4);
        al_unlock_bitmap(b);
        tex.push_back(b);
    }
    auto model = makeSprites(n);
    const float half = static_cast<float>(size) / 2.f;
    const double ms = measure(seconds, [&] {
        step(model, 1.f / 60.f);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        // Holding lets Allegro batch sprites that share a texture. The matching call with false
        // sends out what is held, so it must come before the flip.
        al_hold_bitmap_drawing(true);
        for (const MovingSprite& m : model) {
            // Allegro takes radians, the model has degrees: 90 * 0.01745329 is about 1.5708. The
            // point (half, half) of the bitmap lands on (m.x, m.y), so no corner offset is needed.
            al_draw_rotated_bitmap(tex[static_cast<std::size_t>(m.texture)], half, half, m.x, m.y,
                                   m.angle * 0.01745329f, 0);
        }
        al_hold_bitmap_drawing(false);
        al_flip_display();
        glFinish();
    });
    for (ALLEGRO_BITMAP* b : tex) al_destroy_bitmap(b);
    al_destroy_display(display);
    return ms;
}
#endif

// The name serves as the --one argument, the key of the results and the column heading. The run
// function returns the median frame in milliseconds, or a negative value when it could not start.
struct Library {
    const char* name;
    double (*run)(int n, int size, double seconds);
};

// The array's order is the column order of the table. drive tells ours from the peers by the name
// "sprout", so the two must change together.
const Library kLibraries[] = {
    {"sprout", &runSprout},
    {"sdl2", &runSdl},
#ifdef SPROUT_BENCH_SFML
    {"sfml", &runSfml},
#endif
#ifdef SPROUT_BENCH_ALLEGRO
    {"allegro", &runAllegro},
#endif
};

struct Workload {
    int sprites;
    int size;
};
// The row label divides the count by 1000 in integers, so only whole thousands show correctly:
// 1500 would print as "1k".
const Workload kWorkloads[] = {{1000, 32}, {4000, 32}, {16000, 32}, {64000, 32}, {16000, 4}, {64000, 4}};

// One run in a child process (the program itself with --one); -1 on failure.
double runChild(const char* self, const Library& lib, const Workload& w, double seconds) {
    const std::string n = std::to_string(w.sprites), size = std::to_string(w.size), secs = std::to_string(seconds);
    std::vector<std::string> args = {self, "--one", lib.name, n, size, "--seconds", secs};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and outlive
    // the spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1.0;
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    // Only stdout is redirected into the pipe; the child's stderr stays the parent's, so its
    // messages still show.
    posix_spawn_file_actions_adddup2(&io, out[1], 1);
    posix_spawn_file_actions_addclose(&io, out[0]);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, self, &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    // The parent must close its own write end before reading, or the loop below would never see
    // the end of the file.
    close(out[1]);
    if (err != 0) {
        close(out[0]);
        return -1.0;
    }
    std::string text;
    char buf[256];
    for (ssize_t got; (got = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    // Waiting comes after the pipe is drained; the other way round, a child blocked on a full pipe
    // would never exit.
    waitpid(pid, &status, 0);
    const auto at = text.find("frame_ms ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return -1.0;
    // 9 is the length of "frame_ms ", so "frame_ms 2.3456" gives 2.3456.
    return std::atof(text.c_str() + at + 9);
}

// Takes a copy, since it drops failed runs and sorts. {2.5, -1, 2.1} becomes {2.1, 2.5} and gives
// 2.5, the upper middle; with nothing left the result is -1.
double median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0.0; }), v.end());
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int drive(const char* self, int rounds, double seconds) {
    constexpr int kLibs = static_cast<int>(sizeof kLibraries / sizeof kLibraries[0]);
    // workload -> library -> the runs' medians
    std::map<int, std::map<std::string, std::vector<double>>> runs;
    for (int r = 0; r < rounds; ++r) {
        for (int wi = 0; wi < static_cast<int>(sizeof kWorkloads / sizeof kWorkloads[0]); ++wi) {
            for (int k = 0; k < kLibs; ++k) {
                // Shifts the order by one each round: with two libraries, round 0 runs sprout then
                // sdl2, round 1 sdl2 then sprout, so no library always goes first.
                const Library& lib = kLibraries[(k + r) % kLibs];
                const double ms = runChild(self, lib, kWorkloads[wi], seconds);
                runs[wi][lib.name].push_back(ms);
                std::fprintf(stderr, "round %d: %-8s %6d x %2d px: %.3f ms\n", r + 1, lib.name,
                             kWorkloads[wi].sprites, kWorkloads[wi].size, ms);
            }
        }
    }
    std::printf("\nMedian frame (ms; draw, present, finish) in a 1024 x 768 window, %d rounds:\n", rounds);
    std::printf("%-16s", "workload");
    for (const Library& lib : kLibraries) std::printf(" %10s", lib.name);
    std::printf(" %12s %14s\n", "best peer", "ours vs best");
    for (auto& [wi, byLib] : runs) {
        const Workload& w = kWorkloads[wi];
        char label[32];
        std::snprintf(label, sizeof label, "%dk x %d px", w.sprites / 1000, w.size);
        std::printf("%-16s", label);
        double ours = -1.0, best = -1.0;
        std::string bestName = "-";
        for (const Library& lib : kLibraries) {
            const double m = median(byLib[lib.name]);
            if (m < 0.0) std::printf(" %10s", "failed");
            else std::printf(" %10.3f", m);
            // A negative best means no peer has succeeded yet, so the first valid peer is taken
            // and later ones only if faster.
            if (std::strcmp(lib.name, "sprout") == 0) ours = m;
            else if (m >= 0.0 && (best < 0.0 || m < best)) {
                best = m;
                bestName = lib.name;
            }
        }
        // With the best peer at 4.0 ms and ours at 2.5 ms this prints 1.60x. If either side has no
        // valid run, a dash replaces the ratio.
        if (ours > 0.0 && best > 0.0) std::printf(" %12s %13.2fx\n", bestName.c_str(), best / ours);
        else std::printf(" %12s %14s\n", bestName.c_str(), "-");
    }
    std::printf("(ours vs best: the best peer's frame time over ours; above 1.00 ours is faster)\n");
    return 0;
}

}  // namespace
}  // namespace sprout::bench::compare

int main(int argc, char** argv) {
    using namespace sprout::bench::compare;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "render_compare: every library draws into a window: run it under xvfb-run\n");
        return 2;
    }
    double seconds = 1.5;
    int rounds = 3;
    const char* one = nullptr;
    int n = 0, size = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option without its value fails the argc test and falls through to the usage message.
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--one" && i + 3 < argc) {
            one = argv[++i];
            n = std::atoi(argv[++i]);
            size = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds R] [--seconds S] | --one LIB N SIZE [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    if (!one) {
        char self[4096];
        // The path of the running binary works from any directory, where argv[0] might not:
        // posix_spawn does not search PATH. readlink adds no terminator, hence the byte kept free
        // and the zero written below.
        const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
        if (len <= 0) return 1;
        self[len] = '\0';
        return drive(self, rounds, seconds);
    }
    // atoi gives 0 for text that is not a number, so such arguments are refused here as well.
    if (n < 1 || n > 1000000 || size < 1 || size > 256) {
        std::fprintf(stderr, "render_compare: N from 1 to 1000000, SIZE from 1 to 256\n");
        return 2;
    }
    for (const Library& lib : kLibraries) {
        if (std::strcmp(lib.name, one) != 0) continue;
        const double ms = lib.run(n, size, seconds);
        if (ms < 0.0) {
            std::fprintf(stderr, "render_compare: %s could not start\n", one);
            return 1;
        }
        // runChild searches for this exact prefix, so both must change together.
        std::printf("frame_ms %.4f\n", ms);
        return 0;
    }
    std::fprintf(stderr, "render_compare: no library \"%s\" in this build\n", one);
    return 2;
}
