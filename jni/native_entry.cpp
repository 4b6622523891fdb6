// The native entry points a Java host calls: the load hook, the renderer's
// natives (init with the surface size, one frame, touches, the back key,
// pause, resume) and the host callback class's natives. Their Java classes are
// named in Classes/demoClass.h (host_classes::kRenderer, kCallbacks).
//
// Threads: init, frames, pause, resume and shutdown belong on the host's rendering
// thread (Android's GLSurfaceView thread, the desktop host's render thread);
// the first init records it. Pause and resume called on another thread are
// queued and run at the start of the next frame call. Touches and keys may
// come from any thread (the dispatcher queues them); so may the host
// callbacks, which run at the start of the next frame. Both go through the
// director's one queue for the rendering thread; the frame itself is the
// director's (this glue supplies the clock, the input and the surface).
//
// Sessions: a session runs from the nativeInit that launches the game to
// nativeShutdown. Host callbacks, messages, touches and the back key belong
// to the session they arrive in: whatever is still queued at nativeShutdown
// is dropped with it, and what arrives while no session runs (before the
// first nativeInit, after nativeShutdown) is dropped with one log line.

#include <jni.h>
#ifdef __ANDROID__
#include <android/log.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "HostCallbacks.h"
#include "ScreenState.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "jni_env.h"
#include "jni_host.h"
#include "jni_surface.h"
#include "services/message_box.h"
#include "services/notification_center.h"
#include "services/settings_store.h"

using namespace sprout;

namespace {

struct Glue {
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<jni::Surface> surface;
    jni::JniHostBackend host;
    std::atomic<std::thread::id> renderThread{};
    bool fixedClock = false;
    double fixedNow = 0.0;

    // Whether a session runs. Held while input is queued and while a session
    // opens or closes, so nothing slips from one session into the next.
    std::mutex sessionMutex;
    bool inSession = false;
    bool droppedOutside = false;  // the drop outside a session was logged
};

// Lives as long as the process, like the application object: a JVM does not
// unload the library, and GL objects must not be torn down from an exit handler.
Glue& glue() {
    static Glue* g = new Glue;
    return *g;
}

bool onRenderThread() {
    const std::thread::id t = glue().renderThread.load();
    return t == std::thread::id() || t == std::this_thread::get_id();
}

// Runs `fn` now on the rendering thread, or queues it for the next frame call.
void onRenderThreadOrQueue(std::function<void()> fn) {
    if (onRenderThread()) fn();
    else Director::instance().runOnRenderThread(std::move(fn), Director::Work::Lifecycle);
}

// Queues input from the host (a callback, a message, touches, the back key)
// for the running session; with none running it is dropped.
template <typename Queue>
void forSession(const char* what, Queue&& queue) {
    Glue& g = glue();
    bool logDrop = false;
    {
        std::lock_guard<std::mutex> lock(g.sessionMutex);
        if (g.inSession) {
            queue();
            return;
        }
        logDrop = !g.droppedOutside;
        g.droppedOutside = true;
    }
    if (logDrop)
        logEngine("jni: %s while no session runs (before nativeInit or after nativeShutdown); dropped, as is "
                  "all such input until the next nativeInit",
                  what);
}

bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string_view(v) != "0";
}

// The first start of the process: services backed by the host, the surface,
// then the application object.
void launch(int width, int height) {
    Glue& g = glue();
    g.renderThread.store(std::this_thread::get_id());
    g.fixedClock = envFlag("SPROUT_FIXED_CLOCK");
    // By the wall clock no audio call may wait for a decode; by a fixed clock
    // they wait, so what plays never depends on thread timing. Either way the
    // sound device, FFmpeg and the first decodes start once the first frame
    // is out, leaving the first frame the whole machine.
    AudioEngine::instance().holdWorkUntilFirstFrame();
    AudioEngine::instance().setWaitForDecodes(g.fixedClock);
    Director::instance().setWaitForPictures(g.fixedClock);

    // Where the host keeps the game's files: the writable directory, and (on a
    // phone, where the pictures and sounds are unpacked from the package) the
    // resources. A host without these methods keeps the defaults.
    if (auto dir = jni::callStaticString(host_classes::kActivity, "getWritablePath"); dir && !dir->empty())
        FileUtils::instance().setWritablePath(*dir);
    if (auto dir = jni::callStaticString(host_classes::kActivity, "getResourcePath"); dir && !dir->empty())
        FileUtils::instance().setSearchPaths({*dir});
    // The fit of the design space: exact unless the host asks for show-all.
    if (auto fit = jni::callStaticString(host_classes::kActivity, "getScreenFit"); fit && !fit->empty()) {
        if (auto policy = resolutionPolicyNamed(*fit)) Director::instance().setHostFit(*policy);
        else logEngine("jni: the host asks for the fit \"%s\"; not show-all or exact, so exact", fit->c_str());
    }
    HostCalls::instance().setBackend(&g.host);
    if (jni::JniSettingsBackend::hostHasStore()) {
        SettingsStore::instance().setBackend(std::make_unique<jni::JniSettingsBackend>());
    } else {
        logEngine("jni: the host has no shared settings store; settings live in %ssettings.json",
                  FileUtils::instance().writablePath().c_str());
    }
    setMessageBoxPresenter([](std::string_view title, std::string_view text) {
        if (!jni::showHostMessageBox(std::string(title), std::string(text)))
            logEngine("message box \"%s\": %s", std::string(title).c_str(), std::string(text).c_str());
    });

    g.surface = jni::Surface::create(width, height);
    g.app = std::make_unique<AppDelegate>();
    {
        std::lock_guard<std::mutex> lock(g.sessionMutex);
        g.inSession = true;
        g.droppedOutside = false;
    }
    g.app->run();
}

// The drawing context was lost and made again: rebuild the drawing state only.
void restoreContext(int width, int height) {
    Glue& g = glue();
    if (g.surface) g.surface->restore(width, height);
    NotificationCenter::instance().post("event_come_to_foreground");
}

void postTouches(JNIEnv* env, TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) return;
    const jsize n = env->GetArrayLength(ids);
    if (n <= 0 || env->GetArrayLength(xs) < n || env->GetArrayLength(ys) < n) return;
    std::vector<jint> id(static_cast<std::size_t>(n));
    std::vector<jfloat> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    if (jni::clearException(env, "reading touches")) return;
    std::vector<TouchPoint> points(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = TouchPoint{id[i], x[i], y[i]};
    forSession("touches", [&] { Director::instance().getTouchDispatcher().post(phase, points.data(), n); });
}

void postTouch(TouchPhase phase, jint id, jfloat x, jfloat y) {
    const TouchPoint p{id, x, y};
    forSession("touches", [&] { Director::instance().getTouchDispatcher().post(phase, &p, 1); });
}

std::string text(JNIEnv* env, jstring s) { return jni::toUtf8(env, s); }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
#ifdef __ANDROID__
    // The one log sink is the host's log there.
    setLogSink([](std::string_view line) {
        __android_log_print(ANDROID_LOG_INFO, "dentist", "%.*s", static_cast<int>(line.size()), line.data());
    });
#endif
    jni::onLoad(vm);
    return JNI_VERSION_1_4;  // 0x10004
}

// ---- com.tessurik.plovendraskium.GameRenderer ----

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                                 jint height) {
    if (width <= 0 || height <= 0) {
        logEngine("jni: nativeInit with a surface of %d x %d pixels; ignored", static_cast<int>(width),
                  static_cast<int>(height));
        return;
    }
    if (!Director::instance().hasView() || !glue().app) launch(width, height);
    else restoreContext(width, height);
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeRender(JNIEnv*, jclass) {
    Glue& g = glue();
    if (!g.app) return;
    double now;
    if (g.fixedClock) {
        now = g.fixedNow;
        g.fixedNow += AppDelegate::kAnimationInterval;
    } else {
        now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    Director::instance().mainLoop(now);
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                                         jfloat x, jfloat y) {
    postTouch(TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                                       jfloat x, jfloat y) {
    postTouch(TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                                        jintArray ids, jfloatArray xs,
                                                                                        jfloatArray ys) {
    postTouches(env, TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                                          jintArray ids, jfloatArray xs,
                                                                                          jfloatArray ys) {
    postTouches(env, TouchPhase::Cancelled, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeKeyBack(JNIEnv*, jclass) {
    forSession("the back key", [] { Director::instance().getTouchDispatcher().postBackKey(); });
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    onRenderThreadOrQueue([]() {
        if (AppDelegate* app = glue().app.get()) app->applicationDidEnterBackground();
    });
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    onRenderThreadOrQueue([]() {
        if (AppDelegate* app = glue().app.get()) app->applicationWillEnterForeground();
    });
}

// The host is closing the library for good (the desktop host before it exits;
// a phone never calls it): scenes, sounds and the drawing surface go on the
// rendering thread, while the GL context still lives, and the session ends:
// queued host work and input are dropped with it. A later init starts afresh.
JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown(JNIEnv*, jclass) {
    Glue& g = glue();
    if (!g.app) return;
    {
        std::lock_guard<std::mutex> lock(g.sessionMutex);
        g.inSession = false;
        g.droppedOutside = false;
        if (const std::size_t n = Director::instance().queuedHostWork())
            logEngine("jni: nativeShutdown drops %zu queued host call(s)", n);
    }
    Director::instance().reset();
    AudioEngine::instance().end();
    g.app.reset();
    g.surface.reset();
    HostCalls::instance().setBackend(nullptr);
    setMessageBoxPresenter(nullptr);
    g.renderThread.store(std::thread::id());
}

// The running screen's state as JSON (what the desktop runner's `state` writes);
// for the host's tests and diagnostics. Rendering thread.
// It also names the drawing surface ("surface": "current", "offscreen" or "none")
// and counts the sound effect voices not given back yet ("voices").
JNIEXPORT jstring JNICALL Java_com_tessurik_plovendraskium_GameRenderer_nativeScreenState(JNIEnv* env, jclass) {
    std::string state = runningScreenState();
    const Glue& g = glue();
    state.pop_back();
    state += std::string(",\"surface\":\"") + (g.surface ? g.surface->kind() : "none") + "\"";
    state += ",\"voices\":" + std::to_string(AudioEngine::instance().heldVoices()) + "}";
    return jni::newString(env, state);
}

// ---- com.tessurik.plovendraskium.NativeBridge ----

// A null where the host should pass a text is no number at all: it is dropped
// (a text without digits still counts as 0).
JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_NativeBridge_ScaleMyView(JNIEnv* env, jclass, jstring value) {
    if (!value) {
        logEngine("jni: ScaleMyView without a text; ignored");
        return;
    }
    const std::string t = text(env, value);
    forSession("ScaleMyView", [&] { host_callbacks::ScaleMyView(t); });
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_NativeBridge_saveShareCallback(JNIEnv*, jclass) {
    forSession("saveShareCallback", [] { host_callbacks::saveShareCallback(); });
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_NativeBridge_isAdColonyAdAvailable(JNIEnv*, jclass) {
    forSession("isAdColonyAdAvailable", [] { host_callbacks::isAdColonyAdAvailable(); });
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_NativeBridge_AdColonyVideoShown(JNIEnv*, jclass) {
    forSession("AdColonyVideoShown", [] { host_callbacks::AdColonyVideoShown(); });
}

JNIEXPORT void JNICALL Java_com_tessurik_plovendraskium_NativeBridge_nativeMessage(JNIEnv* env, jclass, jstring json) {
    if (!json) {
        logEngine("jni: a host message without a text; ignored");
        return;
    }
    const std::string t = text(env, json);
    forSession("a host message", [&] { host_callbacks::message(t); });
}

}  // extern "C"
