/*
 * Runs the game inside a browser page. runWebGame() reads the flags, builds the view, frame
 * driver, script runner and application in that order, and hands frame() to the browser's main
 * loop. These objects sit in one heap object that the input callbacks, the lifecycle hook and
 * frame() share through the game pointer. Touches, the mouse and the back keys go to the
 * director's touch dispatcher, while a script advances one runner step per callback until
 * finishScript() stops the loop and reports a status to the page.
 */
#include "platform/web/web_game.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "audio/audio_engine.h"
#include "base/log.h"
#include "director/application.h"
#include "director/director.h"
#include "platform/script_runner.h"
#include "platform/trace_file.h"
#include "platform/web/web_view.h"
#include "render/renderer.h"
#include "services/message_box.h"

namespace sprout {

namespace {

constexpr double kFixedFrame = 1.0 / 60.0;
constexpr const char* kResources = "/Resources";
constexpr const char* kWritable = "/data";

// ---- the page's side ----

EM_JS(int, pageHasDocument, (), { return typeof document !== 'undefined' ? 1 : 0; });

EM_JS(void, pageMessageBox, (const char* title, const char* text), {
    if (Module.sproutMessageBox) Module.sproutMessageBox(UTF8ToString(title), UTF8ToString(text));
});

// Status 0 means the script ended without an error, 1 that the trace file or the application could
// not be made, 2 that the arguments or the script were rejected before the launch, and 3 that a
// script line failed while running.
EM_JS(void, pageScriptDone, (int status), {
    if (Module.sproutScriptDone) Module.sproutScriptDone(status);
});

EM_JS(void, pageFirstFrame, (), {
    if (Module.sproutFirstFrame) Module.sproutFirstFrame();
});

// A hidden tab and a page being left send the game to the background; the
// page coming back brings it back.
EM_JS(void, pageWatchLifecycle, (), {
    var send = function(hidden) { Module._sproutWebLifecycle(hidden ? 1 : 0); };
    document.addEventListener('visibilitychange', function() { send(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function() { send(true); });
    window.addEventListener('pageshow', function() { send(document.visibilityState === 'hidden'); });
});

struct Args {
    std::string script;
    std::string trace;
    bool fixedClock = false;
    ResolutionPolicy fit = ResolutionPolicy::ShowAll;
};

// Returns false with error set at the first argument it cannot use; a may then be half filled. A
// closing --trace without its value fails i + 1 < argc and so ends in the last branch. A flag
// given twice keeps the later value.
bool parseArgs(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fixed-clock") {
            a.fixedClock = true;
        } else if ((arg == "--script" || arg == "--trace") && i + 1 < argc) {
            (arg == "--script" ? a.script : a.trace) = argv[++i];
        } else if (arg == "--fit" && i + 1 < argc) {
            const auto fit = resolutionPolicyNamed(argv[++i]);
            if (!fit) {
                error = std::string("--fit wants show-all or exact, not \"") + argv[i] + "\"";
                return false;
            }
            a.fit = *fit;
        } else {
            error = "unknown or incomplete argument \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

// One engine frame per browser frame: the fixed 1/60 s, or the wall clock.
class WebFrames : public FrameDriver {
public:
    WebFrames(WebView* view, bool fixedClock) : view_(view), fixed_(fixedClock) {}

    // False would tell the runner that the window was closed, which does not happen here, so the
    // result is true even when the director is not animating and no frame is stepped.
    bool frame() override {
        Director& d = Director::instance();
        if (!d.isAnimating()) return true;
        if (fixed_) d.stepFrame(static_cast<float>(kFixedFrame));
        else d.mainLoop(emscripten_get_now() / 1000.0);
        return true;
    }
    double frameSeconds() const override {
        return fixed_ ? kFixedFrame : Director::instance().getAnimationInterval();
    }
    bool captureFrame(const std::string& path) override {
        if (!view_) {
            logEngine("capture %s: no GL, nothing drawn", path.c_str());
            return false;
        }
        return view_->captureFrame(path);
    }

private:
    WebView* view_;
    bool fixed_;
};

// Everything the page keeps alive between frames.
struct WebGame {
    std::unique_ptr<TraceFile> trace;
    std::unique_ptr<WebView> view;
    NullRenderer nullRenderer;
    std::unique_ptr<WebFrames> frames;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<Application> app;
    bool scripted = false;
    bool firstFrame = true;
    bool inBackground = false;
    bool mouseDown = false;
    std::unordered_map<int, int> fingers;  // the browser's touch identifier -> our id
    // Starts at 1 because the mouse posts as finger 0.
    int nextFinger = 1;
};

// Null until runWebGame() has read the flags. lifecycle() and onResize() test it; the touch and
// mouse handlers do not, as listen() registers them only once game and its view exist.
WebGame* game = nullptr;

// Hiding a tab and then leaving the page can send hidden twice; only a change of state passes, so
// the application is not told the same thing again.
void lifecycle(bool background) {
    if (!game || background == game->inBackground) return;
    game->inBackground = background;
    Application* app = Application::instance();
    if (!app) return;
    if (background) app->applicationDidEnterBackground();
    else app->applicationWillEnterForeground();
}

void post(TouchPhase phase, int id, Vec2 p) {
    TouchPoint t{id, p.x, p.y};
    Director::instance().getTouchDispatcher().post(phase, &t, 1);
}

// Gives every press an id of its own, since browsers may reuse touch identifiers: identifier 0
// pressed, lifted and pressed again posts as finger 1, then as finger 2. The event also lists
// fingers that did not change, and these are skipped.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const int key = static_cast<int>(t.identifier);
        int id = -1;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            id = game->nextFinger++;
            game->fingers[key] = id;
        } else if (auto it = game->fingers.find(key); it != game->fingers.end()) {
            id = it->second;
        }
        // A move or end whose start was not seen here has no id and is dropped.
        if (id < 0) continue;
        const Vec2 p = game->view->toSurface(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                                 : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                      : TouchPhase::Cancelled;
        post(phase, id, p);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) game->fingers.erase(key);
    }
    return EM_TRUE;  // no scrolling, no zoom, no mouse events made up from the finger
}

// Plays the primary button as finger 0. mouseDown is set only by a press on the canvas; as moves
// and releases are heard on the whole window, it filters out those that belong to no such press.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vec2 p = game->view->toSurface(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            game->mouseDown = true;
            post(TouchPhase::Began, 0, p);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (game->mouseDown) post(TouchPhase::Moved, 0, p);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!game->mouseDown) return EM_FALSE;
            game->mouseDown = false;
            post(TouchPhase::Ended, 0, p);
            return EM_TRUE;
        default: return EM_FALSE;
    }
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    // A held key repeats its keydown; one press must give one back.
    if (e->repeat) return EM_FALSE;
    if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0 ||
        std::strcmp(e->key, "GoBack") == 0) {
        Director::instance().getTouchDispatcher().postBackKey();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (game && game->view) game->view->fit();
    return EM_FALSE;
}

void listen() {
    const char* canvas = WebView::kCanvas;
    // The canvas is enough for touches: a finger's events keep going to the element it first
    // touched, even after it slides off.
    emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, onMouse);
    // A drag that leaves the canvas still moves and ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    pageWatchLifecycle();
}

void finishScript() {
    int status = 0;
    if (!game->runner->error().empty()) {
        logEngine("script failed: %s", game->runner->error().c_str());
        status = 3;
    }
    // Cancelled first, so that the loop does not call frame() again once the director has been
    // reset.
    emscripten_cancel_main_loop();
    // As a headless run ends: the scenes go, the sound output closes, and the
    // whole trace is on disk before the page hears of it.
    Director::instance().reset();
    AudioEngine::instance().end();
    game->trace.reset();
    game->scripted = false;
    pageScriptDone(status);
}

void frame() {
    if (game->scripted) {
        if (!game->runner->step()) finishScript();
    } else {
        game->frames->frame();
    }
    // Reached also when the script ended within this very call, so the page hears of a first frame
    // either way.
    if (game->firstFrame) {
        game->firstFrame = false;
        pageFirstFrame();
    }
}

}  // namespace

// pageWatchLifecycle() calls this as Module._sproutWebLifecycle: C linkage keeps the name, and
// KEEPALIVE keeps the linker from dropping a function that no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE void sproutWebLifecycle(int background) { lifecycle(background != 0); }
// Frames run so far: tests of the page wait on the game's own time.
extern "C" EMSCRIPTEN_KEEPALIVE double sproutFrameCount() {
    return static_cast<double>(Director::instance().getFrameCount());
}

int runWebGame(int argc, char** argv, std::function<std::unique_ptr<Application>()> makeApp,
               std::function<void(ScriptRunner&)> addCommands) {
    Args args;
    std::string error;
    if (!parseArgs(argc, argv, args, error)) {
        logEngine("%s", error.c_str());
        pageScriptDone(2);
        return 2;
    }
    // Where the page puts things: the packed Resources/, and the folder the
    // page keeps in IndexedDB (settings, the share picture).
    setenv("SPROUT_RESOURCES", kResources, 0);
    // The last argument, 0, leaves a value already in the environment alone, here and above.
    setenv("SPROUT_WRITABLE_DIR", kWritable, 0);
    game = new WebGame;  // lives as long as the page
    if (!args.trace.empty()) {
        game->trace = std::make_unique<TraceFile>(args.trace);
        if (!game->trace->ok()) {
            pageScriptDone(1);
            return 1;
        }
    }

    Director& director = Director::instance();
    director.setHostFit(args.fit);
    const bool page = pageHasDocument() != 0;
    // Without a document there is no canvas to ask for, so view stays null and the branch without
    // GL is taken, as it is when the page gives no context.
    if (page) game->view = WebView::create();
    if (game->view) {
        game->view->attachToDirector();
    } else {
        logEngine("no GL context: frames run but draw nothing, and shots fail");
        director.setFrameSize(1024.f, 768.f);
        director.setRenderer(&game->nullRenderer);
    }
    if (page) {
        setMessageBoxPresenter([](std::string_view title, std::string_view text) {
            // A string_view need not end in a zero, which %s and UTF8ToString rely on, hence the
            // copies.
            const std::string t(title), m(text);
            logEngine("message box \"%s\": %s", t.c_str(), m.c_str());
            pageMessageBox(t.c_str(), m.c_str());
        });
        if (game->view) listen();
    }

    // A script implies the fixed clock, so that the time its frames stand for does not depend on
    // the machine's speed.
    const bool fixedClock = args.fixedClock || !args.script.empty();
    game->frames = std::make_unique<WebFrames>(game->view.get(), fixedClock);
    // By the wall clock a change draws on while its pictures decode.
    Director::instance().setWaitForPictures(fixedClock);
    game->runner = std::make_unique<ScriptRunner>(*game->frames);
    // Must come before loadFile(), which checks the script's lines with the commands known by
    // then.
    if (addCommands) addCommands(*game->runner);
    if (!args.script.empty()) {
        if (!game->runner->loadFile(args.script)) {
            logEngine("bad script: %s", game->runner->error().c_str());
            pageScriptDone(2);
            return 2;
        }
        game->scripted = true;
        // A script without a seed line is allowed, so the result is not looked at.
        game->runner->seedBeforeLaunch();
    }

    game->app = makeApp ? makeApp() : nullptr;
    if (!game->app) {
        logEngine("no application object");
        pageScriptDone(1);
        return 1;
    }
    game->app->run();

    // Scripted runs go as fast as frames can be made, as headless ones do; play
    // follows the browser's frame callback.
    emscripten_set_main_loop(frame, 0, 0);
    // Has to follow emscripten_set_main_loop(), as it changes the timing of the loop already set.
    if (game->scripted) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}

}  // namespace sprout
