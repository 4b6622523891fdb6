// One sprite workload (render_workload.h) on four renderers side by side:
// ours, SDL2's own renderer (SDL_CreateRenderer), SFML 2.5 and Allegro 5, each
// on a 1024 x 768 surface, each frame waited for (a one-pixel read or glFinish)
// so the figures include the pixels and not only the calls. At the end the
// ratios are printed as sprites per 16.7 ms frame. SFML and Allegro need an X
// display (run under xvfb-run); without one they are left out.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "render/png.h"
#include "render/texture.h"
#include "render_workload.h"
#include "scene/layer.h"
#include "scene/sprite.h"

#ifdef SPROUT_BENCH_SFML
#include <SFML/Graphics.hpp>
#endif
#ifdef SPROUT_BENCH_ALLEGRO
#include <allegro5/allegro.h>
#endif

namespace sprout::bench {
namespace {

// backend -> sprites -> milliseconds per frame
std::map<std::string, std::map<int, double>> g_results;
std::map<std::string, std::string> g_notes;

using Clock = std::chrono::steady_clock;

// Runs `frame` for the benchmark's iterations and records the mean.
template <class F>
void measure(benchmark::State& state, const std::string& backend, F&& frame) {
    frame();  // warm up: uploads, first compile
    double total = 0.0;
    long frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frame();
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    if (frames > 0) g_results[backend][static_cast<int>(state.range(0))] = total / static_cast<double>(frames);
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

#if defined(SPROUT_BENCH_SFML) || defined(SPROUT_BENCH_ALLEGRO)
bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}
#endif

// ---- ours: the engine's scene graph and GLES2 renderer ----
void BM_Sprout(benchmark::State& state) {
    HeadlessRuntime::Options o;
    o.width = kWidth;
    o.height = kHeight;
    auto runtime = std::make_unique<HeadlessRuntime>(o);
    GlView::Options vo;
    vo.width = kWidth;
    vo.height = kHeight;
    vo.headless = true;
    auto view = GlView::create(vo);
    if (!view) {
        state.SkipWithError("no GLES2 context");
        return;
    }
    runtime->setRenderer(&view->renderer());
    std::vector<Texture2D*> tex;
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k);
        png::premultiply(px);
        tex.push_back(Texture2D::createFromPixels("disc" + std::to_string(k), kTexSize, kTexSize, std::move(px)));
    }
    auto model = makeSprites(static_cast<int>(state.range(0)));
    Scene* scene = Scene::create();
    std::vector<Sprite*> sprites;
    for (const MovingSprite& m : model) {
        Sprite* s = Sprite::createWithTexture(tex[static_cast<size_t>(m.texture)]);
        s->setScale(0.5f);
        s->setOpacity(m.alpha);
        scene->addChild(s);
        sprites.push_back(s);
    }
    Director::instance().runWithScene(scene);
    runtime->step();
    std::uint8_t px[4];
    measure(state, "sprout", [&] {
        step(model, 1.f / 60.f);
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(model[i].x, model[i].y);
            sprites[i]->setRotation(model[i].angle);
        }
        runtime->step();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    });
    state.counters["draw_calls"] = view->renderer().lastFrameStats().drawCalls;
    g_notes["sprout"] = "scene graph + GLES2 renderer, SDL offscreen + EGL";
    runtime.reset();
    view.reset();
}

// ---- SDL2's own renderer ----
void BM_SdlRenderer(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren) {
        state.SkipWithError(SDL_GetError());
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(ren, &info);
    g_notes["sdl2"] = std::string("SDL_CreateRenderer backend: ") + info.name;
    std::vector<SDL_Texture*> tex;
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k);
        SDL_Texture* t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kTexSize, kTexSize);
        SDL_UpdateTexture(t, nullptr, px.data(), kTexSize * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        tex.push_back(t);
    }
    auto model = makeSprites(static_cast<int>(state.range(0)));
    std::uint32_t px = 0;
    SDL_Rect one{0, 0, 1, 1};
    measure(state, "sdl2", [&] {
        step(model, 1.f / 60.f);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        for (const MovingSprite& m : model) {
            SDL_Texture* t = tex[static_cast<size_t>(m.texture)];
            SDL_SetTextureAlphaMod(t, m.alpha);
            const SDL_FRect dst{m.x - kTexSize / 4.f, m.y - kTexSize / 4.f, kTexSize / 2.f, kTexSize / 2.f};
            SDL_RenderCopyExF(ren, t, nullptr, &dst, m.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderReadPixels(ren, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
    });
    for (SDL_Texture* t : tex) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

#ifdef SPROUT_BENCH_SFML
void BM_Sfml(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("SFML needs an X display (xvfb-run)");
        return;
    }
    // SFML closes its X display with its last context and then fails to open
    // it again: one context stays for the whole run.
    static sf::Context keepDisplayOpen;
    sf::RenderTexture target;
    if (!target.create(kWidth, kHeight)) {
        state.SkipWithError("SFML: no render texture");
        return;
    }
    std::vector<sf::Texture> tex(kTextures);
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k);
        tex[static_cast<size_t>(k)].create(kTexSize, kTexSize);
        tex[static_cast<size_t>(k)].update(px.data());
        tex[static_cast<size_t>(k)].setSmooth(true);
    }
    auto model = makeSprites(static_cast<int>(state.range(0)));
    std::vector<sf::Sprite> sprites(model.size());
    for (size_t i = 0; i < model.size(); ++i) {
        sprites[i].setTexture(tex[static_cast<size_t>(model[i].texture)]);
        sprites[i].setOrigin(kTexSize / 2.f, kTexSize / 2.f);
        sprites[i].setScale(0.5f, 0.5f);
        sprites[i].setColor(sf::Color(255, 255, 255, model[i].alpha));
    }
    measure(state, "sfml", [&] {
        step(model, 1.f / 60.f);
        target.clear(sf::Color::Black);
        for (size_t i = 0; i < model.size(); ++i) {
            sprites[i].setPosition(model[i].x, model[i].y);
            sprites[i].setRotation(model[i].angle);
            target.draw(sprites[i]);
        }
        target.display();
        glFinish();
    });
    g_notes["sfml"] = "sf::RenderTexture, one sf::Sprite draw per sprite";
}
#endif

#ifdef SPROUT_BENCH_ALLEGRO
void BM_Allegro(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("Allegro needs an X display (xvfb-run)");
        return;
    }
    if (!al_is_system_installed() && !al_init()) {
        state.SkipWithError("Allegro: al_init failed");
        return;
    }
    al_set_new_display_flags(ALLEGRO_OPENGL | ALLEGRO_WINDOWED);
    ALLEGRO_DISPLAY* display = al_create_display(kWidth, kHeight);
    if (!display) {
        state.SkipWithError("Allegro: no display");
        return;
    }
    std::vector<ALLEGRO_BITMAP*> tex;
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k);
        png::premultiply(px);  // Allegro blends premultiplied by default
        ALLEGRO_BITMAP* b = al_create_bitmap(kTexSize, kTexSize);
        ALLEGRO_LOCKED_REGION* lr = al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
        for (int y = 0; y < kTexSize; ++y)
            std::memcpy(static_cast<std::uint8_t*>(lr->data) + y * lr->pitch, &px[static_cast<size_t>(y) * kTexSize * 4],
                        kTexSize * 4);
        al_unlock_bitmap(b);
        tex.push_back(b);
    }
    auto model = makeSprites(static_cast<int>(state.range(0)));
    measure(state, "allegro", [&] {
        step(model, 1.f / 60.f);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_hold_bitmap_drawing(true);
        for (const MovingSprite& m : model) {
            const float a = m.alpha / 255.f;
            al_draw_tinted_scaled_rotated_bitmap(tex[static_cast<size_t>(m.texture)], al_map_rgba_f(a, a, a, a),
                                                 kTexSize / 2.f, kTexSize / 2.f, m.x, m.y, 0.5f, 0.5f,
                                                 m.angle * 0.0174533f, 0);
        }
        al_hold_bitmap_drawing(false);
        al_flip_display();
        glFinish();
    });
    g_notes["allegro"] = "ALLEGRO_OPENGL display, al_hold_bitmap_drawing batches";
    for (ALLEGRO_BITMAP* b : tex) al_destroy_bitmap(b);
    al_destroy_display(display);
}
#endif

constexpr int kCounts[] = {1000, 4000, 16000};

void registerAll() {
    auto add = [](const char* name, void (*fn)(benchmark::State&)) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (int n : kCounts) b->Arg(n);
        b->ArgNames({"sprites"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
    };
    add("sprites/sprout", &BM_Sprout);
    add("sprites/sdl2_renderer", &BM_SdlRenderer);
#ifdef SPROUT_BENCH_SFML
    add("sprites/sfml", &BM_Sfml);
#endif
#ifdef SPROUT_BENCH_ALLEGRO
    add("sprites/allegro", &BM_Allegro);
#endif
}

void printRatios() {
    std::printf("\nSprites per 16.7 ms frame (linear from each measured point), and ours over theirs:\n");
    std::printf("%-10s", "sprites");
    for (auto& [name, _] : g_results) std::printf(" %14s", name.c_str());
    std::printf("\n");
    const auto ours = g_results.find("sprout");
    for (int n : kCounts) {
        std::printf("%-10d", n);
        for (auto& [name, byN] : g_results) {
            auto it = byN.find(n);
            if (it == byN.end()) {
                std::printf(" %14s", "-");
                continue;
            }
            const double perFrame = static_cast<double>(n) * 16.7 / it->second;
            if (ours != g_results.end() && ours->second.count(n) && name != "sprout") {
                const double ratio = it->second / ours->second.at(n);
                std::printf(" %7.0f (x%.2f)", perFrame, ratio);
            } else {
                std::printf(" %14.0f", perFrame);
            }
        }
        std::printf("\n");
    }
    for (auto& [name, note] : g_notes) std::printf("  %s: %s\n", name.c_str(), note.c_str());
    std::printf("(x N: that renderer takes N times our frame time for the same sprites)\n");
}

}  // namespace
}  // namespace sprout::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sprout::bench::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sprout::bench::printRatios();
    return 0;
}
