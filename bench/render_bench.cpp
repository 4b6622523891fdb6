// The engine's renderer on an offscreen 1024 x 768 GLES2 surface (Mesa
// llvmpipe here): a 300-sprite scene, the frame cost of 10,000 finished
// particle systems, and the drill stroke (hundreds of stamps into a
// full-screen render texture in one event).

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/log.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "render/particle_system.h"
#include "render/png.h"
#include "render/render_texture.h"
#include "render/texture.h"
#include "render_workload.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout::bench {
namespace {

struct Gl {
    std::unique_ptr<HeadlessRuntime> runtime;
    std::unique_ptr<GlView> view;
    // headless: SDL's offscreen driver; otherwise a window on the display.
    bool start(benchmark::State& state, bool headless = true) {
        HeadlessRuntime::Options o;
        o.width = kWidth;
        o.height = kHeight;
        runtime = std::make_unique<HeadlessRuntime>(o);
        GlView::Options vo;
        vo.width = kWidth;
        vo.height = kHeight;
        vo.headless = headless;
        vo.resizable = false;
        view = GlView::create(vo);
        if (!view) {
            state.SkipWithError("no GLES2 context");
            return false;
        }
        runtime->setRenderer(&view->renderer());
        return true;
    }
    ~Gl() {
        runtime.reset();
        view.reset();
    }
};

std::vector<Texture2D*> textures() {
    std::vector<Texture2D*> t;
    for (int k = 0; k < kTextures; ++k) {
        auto px = discPixels(k);
        png::premultiply(px);
        t.push_back(Texture2D::createFromPixels("disc" + std::to_string(k), kTexSize, kTexSize, std::move(px)));
    }
    return t;
}

// A scene of n moving sprites; returns the sprites (owned by the scene).
std::vector<Sprite*> spriteScene(int n, std::vector<MovingSprite>& model) {
    auto tex = textures();
    model = makeSprites(n);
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
    return sprites;
}

void moveAll(std::vector<Sprite*>& sprites, std::vector<MovingSprite>& model) {
    step(model, 1.f / 60.f);
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i]->setPosition(model[i].x, model[i].y);
        sprites[i]->setRotation(model[i].angle);
    }
}

// CPU per frame of a 300-sprite scene (scene walk, quads, batching, GL calls),
// with and without waiting for llvmpipe to finish the pixels.
void BM_Scene300(benchmark::State& state) {
    Gl gl;
    if (!gl.start(state)) return;
    const bool finish = state.range(0) != 0;
    std::vector<MovingSprite> model;
    auto sprites = spriteScene(300, model);
    gl.runtime->step();
    for (auto _ : state) {
        moveAll(sprites, model);
        gl.runtime->step();
        if (finish) glFinish();
    }
    state.counters["draw_calls"] = gl.view->renderer().lastFrameStats().drawCalls;
    state.counters["quads"] = gl.view->renderer().lastFrameStats().quads;
}
BENCHMARK(BM_Scene300)->Arg(0)->Arg(1)->ArgNames({"finish"})->Unit(benchmark::kMicrosecond);

// The present step of a window (needs a display; run under xvfb-run): 1,000
// moving sprites drawn and finished, then only the swap timed. The window's
// context comes through GLX's ES profile where the driver has it; with
// SDL_OPENGL_ES_DRIVER=1 in the environment SDL takes EGL instead, which is
// how the two paths are compared. "egl" says which one ran.
void BM_WindowPresent1000(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    Gl gl;
    if (!gl.start(state, false)) return;
    HeadlessRuntime& runtime = *gl.runtime;
    std::vector<MovingSprite> model;
    auto sprites = spriteScene(1000, model);
    runtime.step();
    for (auto _ : state) {
        moveAll(sprites, model);
        runtime.step();
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        gl.view->present();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    using CurrentContext = void* (*)();
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    auto eglCurrent = egl ? reinterpret_cast<CurrentContext>(dlsym(egl, "eglGetCurrentContext")) : nullptr;
    state.counters["egl"] = eglCurrent && eglCurrent() ? 1 : 0;
    if (egl) dlclose(egl);
}
BENCHMARK(BM_WindowPresent1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same scene through the null renderer: the engine's own CPU work alone.
void BM_Scene300NoGl(benchmark::State& state) {
    HeadlessRuntime rt;
    std::vector<MovingSprite> model;
    auto sprites = spriteScene(300, model);
    rt.step();
    for (auto _ : state) {
        moveAll(sprites, model);
        rt.step();
    }
    state.counters["draw_calls"] = rt.renderer().lastFrameStats().drawCalls;
}
BENCHMARK(BM_Scene300NoGl)->Unit(benchmark::kMicrosecond);

// Frame cost with `state.range(0)` finished particle systems in the scene
// (the tongue screen's "fresh_part.plist" bursts, never removed).
void BM_FinishedParticleSystems(benchmark::State& state) {
    Gl gl;
    if (!gl.start(state)) return;
    const char* xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>10</integer><key>duration</key><real>0.1</real>"
        "<key>particleLifespan</key><real>0.2</real><key>speed</key><real>50</real>"
        "<key>startParticleSize</key><real>8</real></dict></plist>";
    LogCapture quiet;  // the short file takes defaults for the rest, with a log line
    auto def = parseParticleDefinition(reinterpret_cast<const std::uint8_t*>(xml), std::strlen(xml), "burst.plist");
    Scene* scene = Scene::create();
    for (int i = 0; i < state.range(0); ++i) {
        ParticleSystem* p = ParticleSystem::createWithDefinition(def);
        p->setPosition(538.f, 401.f);
        scene->addChild(p, 1);
    }
    Director::instance().runWithScene(scene);
    gl.runtime->step(30);  // every system has burst and finished
    for (auto _ : state) gl.runtime->step();
    state.counters["scheduled"] = static_cast<double>(Director::instance().getScheduler().count());
    state.counters["draw_calls"] = gl.view->renderer().lastFrameStats().drawCalls;
}
BENCHMARK(BM_FinishedParticleSystems)->Arg(0)->Arg(10000)->ArgNames({"systems"})->Unit(benchmark::kMicrosecond);

// One drill event: `state.range(0)` stamps into a 1024 x 768 render texture,
// finished on the GPU.
void BM_DrillStroke(benchmark::State& state) {
    Gl gl;
    if (!gl.start(state)) return;
    auto px = discPixels(2);
    png::premultiply(px);
    Sprite* brush = Sprite::createWithTexture(Texture2D::createFromPixels("brush", kTexSize, kTexSize, std::move(px)));
    brush->retain();
    brush->setScale(0.2f * 4.f);
    brush->setColor(Color3B{0, 0, 255});
    RenderTexture* paint = RenderTexture::create(kWidth, kHeight);
    paint->retain();
    const int stamps = static_cast<int>(state.range(0));
    int event = 0;
    for (auto _ : state) {
        paint->begin();
        for (int k = 0; k < stamps; ++k) {
            brush->setPosition(200.f + static_cast<float>((k + event) % 600), 300.f + static_cast<float>(k % 50));
            brush->visit(paint->renderer(), DrawState{});
        }
        paint->end();
        glFinish();
        ++event;
    }
    state.counters["draw_calls_per_event"] = static_cast<double>(paint->drawCalls()) / static_cast<double>(event);
    paint->release();
    brush->release();
}
BENCHMARK(BM_DrillStroke)->Arg(100)->Arg(400)->ArgNames({"stamps"})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sprout::bench

BENCHMARK_MAIN();
