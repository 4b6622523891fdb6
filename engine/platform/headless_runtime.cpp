/*
 * Runs the engine without a window, for tests and tools. The constructor makes the engine, then
 * points its process-wide singletons (files, settings, random source, host calls, director) at
 * this runtime's own directory, seed, backend and renderer. Input calls only post to the
 * director's touch dispatcher, and time moves only through step(), so a caller posts and then
 * steps. The destructor runs the teardowns, ends the engine and removes a directory the runtime
 * made.
 */
#include "platform/headless_runtime.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/file_utils.h"
#include "base/random.h"
#include "director/application.h"
#include "director/director.h"
#include "director/engine.h"
#include "services/settings_store.h"

namespace sprout {

HeadlessRuntime::HeadlessRuntime() : HeadlessRuntime(Options{}) {}

HeadlessRuntime::HeadlessRuntime(Options options)
    : options_(std::move(options)), engine_(std::make_unique<Engine>()) {
    recorder_ = std::make_unique<trace::Recorder>();
    if (options_.writableDir.empty()) {
        // mkdtemp overwrites the X's in place, so the template must be a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "sprout-run-XXXXXX").string();
        if (char* p = ::mkdtemp(tmpl.data())) {
            writable_ = p;
            ownWritable_ = true;
        } else {
            // This directory is shared with other programs: ownWritable_ stays false, so the
            // destructor does not delete it.
            writable_ = std::filesystem::temp_directory_path().string();
        }
    } else {
        writable_ = options_.writableDir;
    }
    FileUtils::instance().setWritablePath(writable_);
    if (options_.memorySettings) SettingsStore::instance().setBackend(std::make_unique<MemorySettingsBackend>());
    else SettingsStore::instance().setBackend(nullptr);
    random().seed(options_.seed);
    HostCalls::instance().setBackend(&host_);

    Director& d = Director::instance();
    d.setFrameSize(options_.width, options_.height);
    d.setHostFit(options_.fit);
    if (options_.withDesignResolution) d.setDesignResolutionSize(1024.f, 768.f, options_.fit);
    renderer_ = &nullRenderer_;
    d.setRenderer(renderer_);
}

// Members would end in reverse order of declaration, engine_ last and after host_ and
// nullRenderer_, which it points at; so the body ends it by hand. Teardowns run first, newest
// first, while the engine is still there.
HeadlessRuntime::~HeadlessRuntime() {
    for (auto it = teardown_.rbegin(); it != teardown_.rend(); ++it) (*it)();
    // Everything the run made ends in the engine's order, while the recorder
    // and the host backend it points at still live.
    engine_.reset();
    recorder_.reset();
    if (ownWritable_) {
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
}

void HeadlessRuntime::addTeardown(std::function<void()> fn) { teardown_.push_back(std::move(fn)); }

void HeadlessRuntime::setRenderer(Renderer* r) {
    renderer_ = r ? r : &nullRenderer_;
    Director::instance().setRenderer(renderer_);
}

void HeadlessRuntime::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::instance().stepFrame(kFrame);
}

// 0.5 s gives 30 frames; 0.008 s is 0.48 of a frame, rounds to 0 and steps nothing.
void HeadlessRuntime::advance(double seconds) { step(static_cast<int>(std::lround(seconds * 60.0))); }

Vec2 HeadlessRuntime::toView(Vec2 design) const { return Director::instance().convertToUI(design); }

namespace {
void post(TouchPhase phase, Vec2 view, int id) {
    TouchPoint p{id, view.x, view.y};
    Director::instance().getTouchDispatcher().post(phase, &p, 1);
}
}  // namespace

void HeadlessRuntime::touchDown(Vec2 p, int id) { post(TouchPhase::Began, toView(p), id); }
void HeadlessRuntime::touchMove(Vec2 p, int id) { post(TouchPhase::Moved, toView(p), id); }
void HeadlessRuntime::touchUp(Vec2 p, int id) { post(TouchPhase::Ended, toView(p), id); }
void HeadlessRuntime::touchCancel(Vec2 p, int id) { post(TouchPhase::Cancelled, toView(p), id); }

void HeadlessRuntime::tap(Vec2 p, int id) {
    touchDown(p, id);
    step();
    touchUp(p, id);
    step();
}

void HeadlessRuntime::drag(Vec2 a, Vec2 b, double seconds, int id) {
    touchDown(a, id);
    step();
    // 0.05 s gives 3 moves, at t = 1/3, 2/3 and 1, so the last one lands on b before the touch
    // lifts. With the frames after the down and the up, that drag takes 5 frames.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        touchMove(a + (b - a) * t, id);
        step();
    }
    touchUp(b, id);
    step();
}

void HeadlessRuntime::back() { Director::instance().getTouchDispatcher().postBackKey(); }

void HeadlessRuntime::background() {
    if (Application* app = Application::instance()) app->applicationDidEnterBackground();
}

void HeadlessRuntime::foreground() {
    if (Application* app = Application::instance()) app->applicationWillEnterForeground();
}

}  // namespace sprout
