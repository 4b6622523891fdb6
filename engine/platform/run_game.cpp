#include "platform/run_game.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "audio/audio_engine.h"
#include "base/background_worker.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "director/application.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/script_runner.h"
#include "platform/trace_file.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "services/message_box.h"

namespace sprout {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

const char* const kUsage =
    "usage: %s [--size WxH] [--fit show-all|exact] [--headless] [--script FILE] [--trace FILE]\n"
    "  --size WxH     surface size in pixels (default 1024x768)\n"
    "  --fit MODE     show-all (default): the design space whole, proportions kept,\n"
    "                 side art beside it; exact: stretched over the whole surface\n"
    "  --headless     no window: fixed 1/60 s frames, as fast as they go\n"
    "  --script FILE  run the commands of FILE, then exit\n"
    "  --trace FILE   write every observable event as JSON lines to FILE\n";

struct Args {
    int width = 1024;
    int height = 768;
    bool headless = false;
    ResolutionPolicy fit = ResolutionPolicy::ShowAll;
    std::string script;
    std::string trace;
};

bool parseSize(const char* s, int& w, int& h) {
    char* end = nullptr;
    const long a = std::strtol(s, &end, 10);
    if (end == s || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    const long b = std::strtol(second, &end, 10);
    if (end == second || *end != '\0' || a < 1 || b < 1 || a > 8192 || b > 8192) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parseArgs(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v) return false;
            a.script = v;
        } else if (arg == "--trace") {
            const char* v = value("--trace");
            if (!v) return false;
            a.trace = v;
        } else if (arg == "--size") {
            const char* v = value("--size");
            if (!v) return false;
            if (!parseSize(v, a.width, a.height)) {
                error = std::string("--size wants WIDTHxHEIGHT in pixels, not \"") + v + "\"";
                return false;
            }
        } else if (arg == "--fit") {
            const char* v = value("--fit");
            if (!v) return false;
            const auto fit = resolutionPolicyNamed(v);
            if (!fit) {
                error = std::string("--fit wants show-all or exact, not \"") + v + "\"";
                return false;
            }
            a.fit = *fit;
        } else if (arg == "--help" || arg == "-h") {
            error = "";
            return false;
        } else {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

// The clock and the input of the frames the director runs: on the window
// path the wall clock at the director's animation interval, headless a fixed
// 1/60 s as fast as it goes. The director draws, submits and presents.
class FrameLoop : public FrameDriver {
public:
    explicit FrameLoop(bool headless) : headless_(headless) {}
    void setView(GlView* view) { view_ = view; }

    bool frame() override {
        pump();
        if (quit_) return false;
        Director& d = Director::instance();
        if (headless_) {
            d.stepFrame(static_cast<float>(kHeadlessFrame));
            return !quit_;
        }
        if (d.isAnimating()) {
            d.mainLoop(seconds());
            pace(d.getAnimationInterval());
        } else {
            // Stopped (in the background): wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 100);
            next_ = 0.0;
        }
        return !quit_;
    }

    double frameSeconds() const override {
        return headless_ ? kHeadlessFrame : Director::instance().getAnimationInterval();
    }

    bool captureFrame(const std::string& path) override {
        if (!view_) {
            logEngine("capture %s: no GL, nothing drawn", path.c_str());
            return false;
        }
        return view_->captureFrame(path);
    }

private:
    static double seconds() {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void pace(double interval) {
        if (!(interval > 0.0)) return;
        const double now = seconds();
        if (next_ == 0.0 || now - next_ > interval) next_ = now;
        next_ += interval;
        const double wait = next_ - seconds();
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }

    Vec2 mousePixels(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(view_->window(), &ww, &wh);
        const float sx = ww > 0 ? static_cast<float>(view_->pixelWidth()) / static_cast<float>(ww) : 1.f;
        const float sy = wh > 0 ? static_cast<float>(view_->pixelHeight()) / static_cast<float>(wh) : 1.f;
        return Vec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
    }

    static void post(TouchPhase phase, int id, Vec2 p) {
        TouchPoint t{id, p.x, p.y};
        Director::instance().getTouchDispatcher().post(phase, &t, 1);
    }

    void lifecycle(bool background) {
        if (background == inBackground_) return;
        inBackground_ = background;
        Application* app = Application::instance();
        if (!app) return;
        if (background) app->applicationDidEnterBackground();
        else app->applicationWillEnterForeground();
    }

    int fingerId(SDL_FingerID f, bool create) {
        auto it = fingers_.find(f);
        if (it != fingers_.end()) return it->second;
        if (!create) return -1;
        const int id = nextFinger_++;
        fingers_[f] = id;
        return id;
    }

    void pump() {
        if (!view_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit_ = true; break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_SIZE_CHANGED: view_->resized(); break;
                        case SDL_WINDOWEVENT_MINIMIZED: lifecycle(true); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED: lifecycle(false); break;
                        default: break;
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND: lifecycle(true); break;
                case SDL_APP_DIDENTERFOREGROUND: lifecycle(false); break;
                case SDL_KEYDOWN:
                    if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                          e.key.keysym.sym == SDLK_AC_BACK))
                        Director::instance().getTouchDispatcher().postBackKey();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        mouseDown_ = true;
                        post(TouchPhase::Began, 0, mousePixels(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                        post(TouchPhase::Moved, 0, mousePixels(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        mouseDown_ = false;
                        post(TouchPhase::Ended, 0, mousePixels(e.button.x, e.button.y));
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const bool down = e.type == SDL_FINGERDOWN;
                    const int id = fingerId(e.tfinger.fingerId, down);
                    if (id < 0) break;
                    const Vec2 p(e.tfinger.x * static_cast<float>(view_->pixelWidth()),
                                 e.tfinger.y * static_cast<float>(view_->pixelHeight()));
                    const TouchPhase ph = down ? TouchPhase::Began
                                               : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
                    post(ph, id, p);
                    if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
                    break;
                }
                default: break;
            }
        }
    }

    GlView* view_ = nullptr;
    bool headless_;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool inBackground_ = false;
    double next_ = 0.0;
    std::unordered_map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace

int runGame(int argc, char** argv, std::function<std::unique_ptr<Application>()> makeApp,
            std::function<void(ScriptRunner&)> addCommands) {
    const char* program = argc > 0 && argv[0] ? argv[0] : "game";
    Args args;
    std::string error;
    if (!parseArgs(argc, argv, args, error)) {
        if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        std::fprintf(stderr, kUsage, program);
        return error.empty() ? 0 : 2;
    }

    std::unique_ptr<TraceFile> traceFile;
    if (!args.trace.empty()) {
        traceFile = std::make_unique<TraceFile>(args.trace);
        if (!traceFile->ok()) return 1;
    }

    // The launch builds the first screen before the GL view exists: its
    // pictures then decode on the background worker while the GL driver loads
    // and the context starts, instead of after them on the way to the first
    // frame. The director is told the surface asked for; the view, once open,
    // gives the one it got.
    Director& director = Director::instance();
    director.setHostFit(args.fit);
    director.setFrameSize(static_cast<float>(args.width), static_cast<float>(args.height));

    // A window runs by the wall clock: no call may wait for a decode there.
    // Headless frames run by a fixed clock, and wait for the decodes they need
    // so that what plays never depends on thread timing. Either way the sound
    // device, FFmpeg and the first decodes start once the first frame is out
    // (and the renderer has had its draw variants built: see Director).
    AudioEngine& audio = AudioEngine::instance();
    audio.holdWorkUntilFirstFrame();
    audio.setWaitForDecodes(args.headless);
    director.setWaitForPictures(args.headless);
    // Until the view opens no frame can draw: the first screen's pictures
    // decode whole meanwhile (as far as the bands an upload may have ahead
    // go), instead of a band each, the rest then decoding in the first frame.
    struct DecodeAheadUntilTheView {
        const int before = Texture2D::bandsAheadBeforeUpload();
        DecodeAheadUntilTheView() { Texture2D::setBandsAheadBeforeUpload(Texture2D::kBandsAhead); }
        ~DecodeAheadUntilTheView() { end(); }
        void end() const { Texture2D::setBandsAheadBeforeUpload(before); }
    } decodeAhead;  // on every way out, the view's opening or not
    // While the driver's libraries load (below), the dynamic loader's lock is
    // held for some 40 ms, and making a thread or asking the loader where the
    // program lies waits for it. Both happen first: the picture worker's
    // thread, so the first screen's pictures start decoding as the launch asks
    // for them, and the program's folder the files are found from.
    BackgroundWorker::shared().start();
    FileUtils::instance();
    // The GL driver loads meanwhile, from here (the audio engine has set the
    // environment OpenAL reads) to the view's opening below, and SDL's video
    // starts beside it.
    GlView::startLoadingDriver(args.headless);
    struct DriverWait {
        ~DriverWait() { GlView::waitForDriver(); }
    } driverWait;  // on every way out, the view's opening or not

    FrameLoop loop(args.headless);
    ScriptRunner runner(loop);
    if (addCommands) addCommands(runner);
    if (!args.script.empty() && !runner.loadFile(args.script)) {
        logEngine("bad script: %s", runner.error().c_str());
        director.reset();
        return 2;
    }
    runner.seedBeforeLaunch();

    std::unique_ptr<Application> app = makeApp ? makeApp() : nullptr;
    if (!app) {
        std::fprintf(stderr, "%s: no application object\n", program);
        director.reset();
        return 1;
    }
    app->run();

    GlView::Options viewOptions;
    viewOptions.width = args.width;
    viewOptions.height = args.height;
    viewOptions.headless = args.headless;
    std::unique_ptr<GlView> view = GlView::create(viewOptions);
    decodeAhead.end();
    NullRenderer nullRenderer;
    if (view) {
        view->attachToDirector();
    } else if (args.headless) {
        logEngine("no GL context: frames run but draw nothing, and shots fail");
        director.setRenderer(&nullRenderer);
    } else {
        std::fprintf(stderr, "%s: no window with a GLES2 context could be opened\n", program);
        director.reset();
        AudioEngine::instance().end();
        return 1;
    }
    loop.setView(view.get());

    // In an interactive window the native message box is a real dialog; headless
    // and scripted runs keep the default log line so nothing waits for a click.
    const bool interactive = view && !args.headless && args.script.empty();
    if (interactive) {
        SDL_Window* window = view->window();
        setMessageBoxPresenter([window](std::string_view title, std::string_view text) {
            const std::string t(title), m(text);
            logEngine("message box \"%s\": %s", t.c_str(), m.c_str());
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), window);
        });
    }

    int status = 0;
    if (!args.script.empty()) {
        if (!runner.run()) {
            logEngine("script failed: %s", runner.error().c_str());
            status = 3;
        }
    } else if (args.headless) {
        loop.frame();
    } else {
        while (loop.frame()) {
        }
    }

    // Scenes (and the textures they hold) go while the GL context still lives;
    // the sound device is closed before the process ends.
    director.reset();
    AudioEngine::instance().end();
    if (interactive) setMessageBoxPresenter(nullptr);
    app.reset();
    view.reset();
    return status;
}

}  // namespace sprout
