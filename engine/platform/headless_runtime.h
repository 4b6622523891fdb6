#pragma once
// A headless engine for tests and tools: no window, frames stepped at a fixed
// 1/60 s, touches injected at design points, the back key, background and
// foreground, and recorders for host calls and the trace. Each runtime makes
// its own engine (director, caches, audio, settings, bridges) and ends it when
// it ends, so nothing of one run reaches the next.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/geometry.h"
#include "base/trace.h"
#include "director/director.h"
#include "director/engine.h"
#include "render/renderer.h"
#include "services/host_calls.h"

namespace sprout {

class Application;

class HeadlessRuntime {
public:
    struct Options {
        float width = 1024.f;      // the surface in pixels
        float height = 768.f;
        std::uint32_t seed = 1;    // the random source
        bool memorySettings = true;  // false: a settings file in the writable dir
        std::string writableDir;     // empty: a fresh temp directory, removed afterwards
        bool withDesignResolution = true;  // 1024 x 768, as the game sets it
        // The fit the runtime sets and offers the application as the host's choice.
        ResolutionPolicy fit = ResolutionPolicy::ExactFit;
    };
    static constexpr float kFrame = 1.f / 60.f;

    HeadlessRuntime();
    explicit HeadlessRuntime(Options options);
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    // Frames of 1/60 s.
    void step(int frames = 1);
    // As many frames as cover `seconds` (rounded to the nearest frame).
    void advance(double seconds);

    // Input at design points (origin bottom left), delivered at the next frame.
    void touchDown(Vec2 p, int id = 0);
    void touchMove(Vec2 p, int id = 0);
    void touchUp(Vec2 p, int id = 0);
    void touchCancel(Vec2 p, int id = 0);
    // Down, one frame, up, one frame.
    void tap(Vec2 p, int id = 0);
    // Down at a, a move every frame for `seconds` (at least one), up at b.
    void drag(Vec2 a, Vec2 b, double seconds, int id = 0);
    void back();
    // The application object's lifecycle handlers (when there is one).
    void background();
    void foreground();

    Vec2 toView(Vec2 design) const;
    trace::Recorder& recorder() { return *recorder_; }
    RecordingHostBackend& host() { return host_; }
    Renderer& renderer() { return *renderer_; }
    // A renderer of the caller's (a GL one for pixel tests); null restores the null renderer.
    void setRenderer(Renderer* r);
    const std::string& writableDir() const { return writable_; }
    // Work to undo when the runtime ends (e.g. stopping the audio engine).
    void addTeardown(std::function<void()> fn);

private:
    Options options_;
    std::unique_ptr<Engine> engine_;  // made first, ended before the members below
    std::unique_ptr<trace::Recorder> recorder_;
    RecordingHostBackend host_;
    NullRenderer nullRenderer_;
    Renderer* renderer_ = nullptr;
    std::string writable_;
    bool ownWritable_ = false;
    std::vector<std::function<void()>> teardown_;
};

}  // namespace sprout
