#include "platform/gl_view.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "platform/frame_capture.h"

namespace sprout {

namespace {
// SDL unloads EGL, and with it Mesa's driver, whenever the last window goes.
// The driver keeps per-process state in its globals; keeping it loaded saves
// reloading it for every view (tests make many) and keeps that state
// reachable. Pins whatever DRI driver and EGL vendor library were loaded.
int pinIfDriver(dl_phdr_info* info, size_t, void*) {
    const char* n = info->dlpi_name;
    if (!n || !*n) return 0;
    const size_t len = std::strlen(n);
    const bool dri = len > 7 && std::strcmp(n + len - 7, "_dri.so") == 0;
    const bool egl = std::strstr(n, "libEGL_mesa") != nullptr;
    if (dri || egl) dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
void keepGlDriverLoaded() {
    static bool done = false;
    if (done) return;
    done = true;
    dl_iterate_phdr(&pinIfDriver, nullptr);
}

// The loading thread. A process that ends before any view opened (a bad
// script line, say) waits for it (GlView::waitForDriver) before it returns
// from main: the driver's libraries must not be torn down while they still
// load. Their static data is destroyed before this object, so this join is
// only the last resort that keeps a running thread from aborting the exit.
struct DriverLoader {
    std::thread thread;
    Uint32 sdlStarted = 0;  // SDL's parts started ahead of the view
    std::mutex mutex;
    std::condition_variable loadedChanged;
    bool loaded = false;                 // the driver's libraries are in (or cannot be)
    std::atomic<bool> stopAhead{false};  // the view's renderer is about to start
    void markLoaded() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            loaded = true;
        }
        loadedChanged.notify_all();
    }
    void join() {
        stopAhead = true;
        if (thread.joinable()) thread.join();
    }
    ~DriverLoader() { join(); }
} g_driverLoader;

// Mesa reads this as true for these values.
bool shaderCacheOn() {
    const char* v = std::getenv("MESA_SHADER_CACHE_DISABLE");
    if (!v) return true;
    for (const char* on : {"1", "true", "yes", "y"})
        if (strcasecmp(v, on) == 0) return false;
    return true;
}

// A software driver compiles each program's variant for a framebuffer format,
// blending and texture shape at the first draw with it, and keeps it in its
// shader cache. The window's first frames draw into a surface of 8-bit red,
// green and blue (no alpha); a surface of that format on the loading
// thread's display has the renderer's variants compiled and cached while SDL
// starts GLX for the window on the main thread, until the view's renderer
// starts (stopAhead). The window's context then finds them in the cache.
void buildVariantsAheadOn(EGLDisplay display) {
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return;
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                             EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                             EGL_BLUE_SIZE,    8,               EGL_DEPTH_SIZE,      0,
                             EGL_NONE};
    EGLConfig configs[64];
    EGLint found = 0;
    if (!eglChooseConfig(display, wanted, configs, 64, &found) || found < 1) return;
    EGLConfig config = nullptr;
    for (EGLint i = 0; i < found && !config; ++i) {
        EGLint r = 0, g = 0, b = 0, a = -1;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &a);
        if (r == 8 && g == 8 && b == 8 && a == 0) config = configs[i];
    }
    if (!config) return;
    const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
        eglMakeCurrent(display, surface, surface, context)) {
        GLRenderer::buildVariantsAhead(g_driverLoader.stopAhead);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
}

// Loads the driver by starting EGL on a display that needs no window system
// (Mesa's surfaceless platform), keeps the libraries it loaded, and ends that
// display again: the window's own GLX or EGL start then finds them loaded.
// Where there is no such platform this does nothing and the window loads the
// driver itself. For a window, it then builds the renderer's variants ahead
// (above) before it ends the display.
void loadDriver(bool buildAhead) {
    struct Loaded {
        ~Loaded() { g_driverLoader.markLoaded(); }
    } loaded;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) return;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return;
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor)) {
        keepGlDriverLoaded();
        g_driverLoader.markLoaded();
        if (buildAhead) buildVariantsAheadOn(display);
        eglTerminate(display);
    }
    eglReleaseThread();
}

// Headless runs are short (tests, tools) and compile two small programs:
// Mesa's shader disk cache only adds a writer thread that is still busy when
// the process ends. The caller may still set it.
void keepShaderCacheOff() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 0); }

// Mesa's software rasterizer compiles every vertex program with LLVM at its
// first draw, some 20 ms each: the launch's first frame waits for one, and a
// first run's warm-up frames for one per program and state. The game's frames
// carry few vertices (at most about 400 quads), so the game has Mesa run its
// vertex stage through the interpreter instead: the first frame is out about
// 20 ms sooner, for about a quarter of a microsecond more per vertex drawn
// (0.4 ms in the fullest frame). Drivers that run vertex programs on a GPU do
// not read this. The user may still set it.
void interpretVertexStage() { setenv("DRAW_USE_LLVM", "0", 0); }

// The same rasterizer compiles each fragment program and state with LLVM at
// its first draw: the launch's first frame waits for one such compile, a first
// run's warm-up frames for one each. LLVM's optimizing passes over that code
// take about a third of each compile (the launch's first draw call: 34 ms with
// them, 20 ms without), and the code comes out no slower without them, as the
// rasterizer already builds it in vector form (16,384 sprites of 32 px a frame:
// 130 ms with them, 129 ms without). So the game turns them off. GPU drivers
// do not read this. The user may still set it.
void skipShaderOptimizingPasses() { setenv("GALLIVM_PERF", "nopt", 0); }

// SDL's settings for a view of this kind, made before its video starts. The
// video driver: SDL's offscreen one, or (a window after a headless view in the
// same process, a benchmark program) the display's own again, or the one the
// user named.
void chooseVideoSettings(bool headless) {
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // A finger is a touch, not also a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A window takes its GLES context through GLX's ES profile where the driver
    // has one (SDL falls back to EGL by itself where it has not): on X11 with
    // Mesa a present through EGL costs several times one through GLX. The
    // offscreen driver has only EGL.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, headless ? "1" : "0");
}

// Ends the loading thread, its building of variants ahead where it has not
// finished.
void joinDriverLoader() { g_driverLoader.join(); }

// Waits until the loading thread has the driver's libraries in (or found it
// cannot load them), leaving it to build variants ahead.
void waitUntilDriverLoaded() {
    if (!g_driverLoader.thread.joinable()) return;
    std::unique_lock<std::mutex> lock(g_driverLoader.mutex);
    g_driverLoader.loadedChanged.wait(lock, [] { return g_driverLoader.loaded; });
}

// Gives back what was started of SDL ahead of a view: the view holds its own
// from its start on, and a process that opens none ends with nothing held.
void releaseSdlStartedAhead() {
    // One part at a time: SDL counts each start, and quitting the video part
    // ends only its own hold on the event part.
    if (g_driverLoader.sdlStarted & SDL_INIT_VIDEO) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (g_driverLoader.sdlStarted & SDL_INIT_EVENTS) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    g_driverLoader.sdlStarted = 0;
}

}  // namespace

void GlView::waitForDriver() {
    joinDriverLoader();
    releaseSdlStartedAhead();
}

void GlView::startLoadingDriver(bool headless) {
    static bool started = false;
    if (started) return;
    started = true;
    // The driver reads these as it starts, before the loading thread runs.
    if (headless) keepShaderCacheOff();
    interpretVertexStage();
    skipShaderOptimizingPasses();
    // SDL's start of any part opens its D-Bus connection, loading the library
    // for it: done first, before the driver's loading holds the dynamic
    // loader for some 40 ms. SDL's video start (the display's connection, its
    // input method) then runs beside that loading; the view, once it opens,
    // finds it started (a view that fails to start it logs why).
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) g_driverLoader.sdlStarted |= SDL_INIT_EVENTS;
    try {
        g_driverLoader.thread = std::thread(&loadDriver, !headless && shaderCacheOn());
    } catch (const std::system_error&) {
        // No thread: the window loads the driver when it opens, as without this call.
    }
    chooseVideoSettings(headless);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) g_driverLoader.sdlStarted |= SDL_INIT_VIDEO;
}

std::unique_ptr<GlView> GlView::create(const Options& o) {
    chooseVideoSettings(o.headless);
    if (o.headless) {
        joinDriverLoader();  // it reads the environment
        keepShaderCacheOff();
    }
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    releaseSdlStartedAhead();
    if (!video) {
        logEngine("no video: %s", SDL_GetError());
        return nullptr;
    }
    waitUntilDriverLoaded();  // the window below loads the driver if it is not in yet
    std::unique_ptr<GlView> v(new GlView);
    v->headless_ = o.headless;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable && !o.headless) flags |= SDL_WINDOW_RESIZABLE;
    if (o.headless) flags |= SDL_WINDOW_HIDDEN;
    v->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  flags);
    if (!v->window_) {
        logEngine("no window: %s", SDL_GetError());
        return nullptr;  // the destructor quits the video subsystem
    }
    if (!v->makeContext()) return nullptr;
    keepGlDriverLoaded();
    // What the loading thread has built ahead is in the cache by now; the
    // variant it may still be compiling ends its work there.
    g_driverLoader.stopAhead = true;
    v->renderer_ = std::make_unique<GLRenderer>();
    if (!v->renderer_->ok()) {
        logEngine("GL renderer could not start");
        return nullptr;
    }
    v->resized();
    logEngine("GL view %dx%d (%s): %s", v->width_, v->height_, SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return v;
}

GlView::~GlView() {
    Director& d = Director::instance();
    if (renderer_ && d.getRenderer() == renderer_.get()) d.setRenderer(nullptr);
    if (context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlView::makeContext() {
    SDL_GLContext ctx = SDL_GL_CreateContext(window_);
    if (!ctx) {
        logEngine("no GLES2 context: %s", SDL_GetError());
        return false;
    }
    context_ = ctx;
    SDL_GL_MakeCurrent(window_, ctx);
    // The frame loop paces itself; vsync only where it is there for free.
    if (!headless_) SDL_GL_SetSwapInterval(1);
    else SDL_GL_SetSwapInterval(0);
    return true;
}

void GlView::attachToDirector() {
    Director& d = Director::instance();
    d.setFrameSize(static_cast<float>(width_), static_cast<float>(height_));
    d.setRenderer(renderer_.get(), [this] { present(); });
}

void GlView::resized() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
    if (renderer_) renderer_->setSurface(width_, height_, 0);
    Director& d = Director::instance();
    if (d.hasView() && d.getRenderer() == renderer_.get())
        d.setFrameSize(static_cast<float>(width_), static_cast<float>(height_));
}

void GlView::present() { SDL_GL_SwapWindow(window_); }

bool GlView::readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    return renderer_->readSurface(rgba, width, height);
}

bool GlView::captureFrame(const std::string& path) { return sprout::captureFrame(*renderer_, path); }

bool GlView::recreateContext() {
    renderer_->keepTargets();
    renderer_->contextLost();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (!makeContext()) return false;
    renderer_->contextRestored();
    renderer_->setSurface(width_, height_, 0);
    return renderer_->ok();
}

}  // namespace sprout
