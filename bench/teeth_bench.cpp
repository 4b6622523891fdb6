// The teeth screen's heaviest drawing: one touch-moved event of the drill over
// a cavity, which stamps a point every design unit of the finger's travel into
// the full-screen `paint_texture`. Measured through the screen's own handler,
// with the null renderer (the CPU cost of the event) and with GL on an
// offscreen surface (finished on the GPU), beside a bare baseline that hands
// the same number of ready quads to the renderer in one call. And a whole
// engine frame of the screen at rest, with the wordless hint running or kept
// off by a finger held down, with the heap allocations it makes.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dent_View.h"
#include "audio/audio_engine.h"
#include "count_new.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "render/png.h"
#include "render/render_texture.h"
#include "render/texture_cache.h"
#include "scene/touch.h"

namespace {

using namespace sprout;

// The few pictures the drill needs, in a fresh folder.
class Pictures {
public:
    Pictures() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "teeth-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir_ = tmpl;
        write("largeBrush copy.png", 100, 100);
        write("black_dot4.png", 20, 20);
        write("cavity_remover_btn.png", 60, 150);
        for (int i = 1; i <= 6; ++i) write("cavity" + std::to_string(i) + ".png", 30, 30);
        write("shelf.png", 1080, 264);
        write("hint_hand.png", 84, 112);
        write("hint_glow.png", 160, 160);
        write("task_marker.png", 40, 40);
        write("task_marker_done.png", 40, 40);
    }
    ~Pictures() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    void write(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
        std::vector<std::uint8_t> file;
        if (png::encode(px.data(), w, h, static_cast<size_t>(w) * 4, true, file))
            FileUtils::writeAtomically(dir_ + "/" + name, file.data(), file.size());
    }
    std::string dir_;
};

// A girl's teeth screen with the drill in hand over a cavity that covers the
// whole window (so both ends of every stroke are on it).
struct DrillScene {
    explicit DrillScene(bool withGl) {
        setLogSink([](std::string_view) {});
        FileUtils::instance().setSearchPaths({pictures.dir()});
        AudioEngine::selectBackend("none");
        if (withGl) {
            GlView::Options o;
            o.headless = true;
            gl = GlView::create(o);
            if (gl) rt.setRenderer(&gl->renderer());
        }
        Director::instance().replaceScene(Dent_View::scene());
        rt.step();
        view = static_cast<Dent_View*>(Director::instance().getRunningScene()->getChildren().front());
        for (int i = 0; i < 6; ++i) view->cavities[i]->setVisible(i == 0);
        view->cavities[0]->setScale(100.f);
        view->cavity_tool_active = 1;
        finger = Touch::create(0);
        finger->begin(Vec2(300, 300), rt.toView(Vec2(300, 300)));
    }
    ~DrillScene() { setLogSink(nullptr); }
    // One move event of `length` design units, back and forth.
    void stroke(int length, int event) {
        view->cavities[0]->setOpacity(255);  // never bursts
        const float x = (event % 2) ? 300.f : 300.f + static_cast<float>(length);
        finger->moveTo(Vec2(x, 300), rt.toView(Vec2(x, 300)));
        view->onTouchesMoved({finger.get()});
    }

    Pictures pictures;
    std::unique_ptr<GlView> gl;  // outlives the engine's textures
    HeadlessRuntime rt;
    Dent_View* view = nullptr;
    RefPtr<Touch> finger;
};

void BM_DrillEvent(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const bool withGl = state.range(1) != 0;
    DrillScene scene(withGl);
    if (withGl && !scene.gl) {
        state.SkipWithError("no GLES2 context");
        return;
    }
    RenderTexture* paint = scene.view->paint_texture;
    const int calls0 = paint->drawCalls(), quads0 = paint->quadsDrawn();
    int event = 0;
    for (auto _ : state) {
        scene.stroke(length, event++);
        if (withGl) glFinish();
    }
    state.counters["stamps_per_event"] = static_cast<double>(paint->quadsDrawn() - quads0) / event;
    state.counters["draws_per_event"] = static_cast<double>(paint->drawCalls() - calls0) / event;
    state.counters["ns_per_stamp"] = benchmark::Counter(static_cast<double>(event) * length,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// One engine frame (scheduler, actions, touch dispatch, null renderer) of the
// teeth screen at rest: with the hint gliding (`hint` 1), or with a finger down
// beside the tools, which keeps it off (`hint` 0; the guide still runs).
void BM_TeethRestFrame(benchmark::State& state) {
    const bool hint = state.range(0) != 0;
    const long beforeScene = allocationsSoFar();
    DrillScene scene(false);
    // What building the screen took: proof that the count sees allocations.
    state.counters["allocs_to_build"] = static_cast<double>(allocationsSoFar() - beforeScene);
    scene.view->cavity_tool_active = 0;
    if (!hint) scene.rt.touchDown(Vec2(800, 600), 3);
    scene.rt.step(240);  // past the wait, into the hint's rounds
    if (hint != scene.view->taskGuide().hinting()) {
        state.SkipWithError("the hint is not in the state asked for");
        return;
    }
    long frames = 0;
    const long allocations0 = allocationsSoFar();
    for (auto _ : state) {
        scene.rt.step();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocationsSoFar() - allocations0) / frames;
}
BENCHMARK(BM_TeethRestFrame)->Arg(0)->Arg(1)->ArgName("hint")->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_DrillEvent)
    ->ArgsProduct({{50, 300, 1000}, {0, 1}})
    ->ArgNames({"points", "gl"})
    ->Unit(benchmark::kMicrosecond);

// The same stamps as ready quads in one renderer call: the floor under the
// event (what the scene graph and the screen's arithmetic add on top).
void BM_BareStamps(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const bool withGl = state.range(1) != 0;
    DrillScene scene(withGl);
    if (withGl && !scene.gl) {
        state.SkipWithError("no GLES2 context");
        return;
    }
    RenderTexture* paint = scene.view->paint_texture;
    Sprite* brush = scene.view->paint_brush;
    brush->setPosition(Vec2(300, 300));
    DrawState at;
    at.toWorld = brush->nodeToParentTransform();
    at.color = brush->getColor();
    std::vector<Quad> quads(static_cast<size_t>(length), brush->makeQuad(at));
    for (int k = 0; k < length; ++k)
        for (QuadVertex* q : {&quads[k].bl, &quads[k].br, &quads[k].tl, &quads[k].tr}) q->x += static_cast<float>(k);
    for (auto _ : state) {
        paint->begin();
        paint->renderer().drawQuads(brush->getTexture(), brush->getBlendFunc(), quads.data(), length);
        paint->end();
        if (withGl) glFinish();
    }
}
BENCHMARK(BM_BareStamps)->ArgsProduct({{50, 300, 1000}, {0, 1}})->ArgNames({"points", "gl"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
