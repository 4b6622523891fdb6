// Host callbacks, host messages, touches and the back key arriving on threads
// of their own while the real game runs its frames on the rendering thread,
// as a host may deliver them. Built in every build; scripts/tsan runs it (label
// "tsan") under ThreadSanitizer, where it must report nothing.
//
// Two ways in: the library's own entry points (HostCallbacks, the message
// bridge, the touch dispatcher) under the monkey's way forward, and the JNI
// natives a Java host calls, with the glue's frame native as the rendering thread.

#include <gtest/gtest.h>

#include <jni.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "HostCallbacks.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "director/engine.h"
#include "fault_support.h"
#include "services/notification_center.h"
#include "services/settings_store.h"
#include "support/temp_dir.h"

extern "C" {
void Java_com_tessurik_plovendraskium_GameRenderer_nativeInit(JNIEnv*, jclass, jint, jint);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeRender(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeKeyBack(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeOnPause(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeOnResume(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_NativeBridge_saveShareCallback(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_NativeBridge_isAdColonyAdAvailable(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_NativeBridge_AdColonyVideoShown(JNIEnv*, jclass);
}

namespace {

using sprout::Director;

// Host threads, each calling in at its own pace until stopped.
class HostThreads {
public:
    static constexpr int kCallsEach = 600;
    template <class F>
    void start(int count, F call) {
        for (int t = 0; t < count; ++t)
            threads_.emplace_back([this, call, t] {
                unsigned i = static_cast<unsigned>(t) * 7919u;
                // A busy host, far busier than a real one, yet not faster than
                // frames can take its calls.
                for (int n = 0; n < kCallsEach && !stop_.load(std::memory_order_relaxed); ++n) {
                    call(i++);
                    calls_.fetch_add(1, std::memory_order_relaxed);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    }
    void stop() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }
    long calls() const { return calls_.load(); }
    ~HostThreads() { stop(); }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<long> calls_{0};
};

// What a host may say, valid and broken, by number.
void callback(unsigned i) {
    static const char* const kScale[] = {"88", "98", "0", "-5", "nine", "2147483647"};
    static const char* const kMessages[] = {R"({"calling_method_name":"ChangeLabelSelector"})", R"({"calling_method_name":)",
                                            R"({"calling_method_name":"nobody","calling_method_params":[1]})"};
    switch (i % 6) {
        case 0: host_callbacks::ScaleMyView(kScale[(i / 6) % 6]); break;
        case 1: host_callbacks::saveShareCallback(); break;
        case 2: host_callbacks::isAdColonyAdAvailable(); break;
        case 3: host_callbacks::AdColonyVideoShown(); break;
        case 4: host_callbacks::message(kMessages[(i / 6) % 3]); break;
        default: {
            // A finger of the host's own (ids the monkey never uses).
            const sprout::TouchPoint p{6 + static_cast<int>(i % 2), static_cast<float>((i * 37) % 1024),
                                       static_cast<float>((i * 53) % 768)};
            Director::instance().getTouchDispatcher().post(i % 12 < 6 ? sprout::TouchPhase::Began : sprout::TouchPhase::Ended,
                                                            &p, 1);
            break;
        }
    }
}

TEST(ForeignThreads, HostCallbacksMessagesAndTouchesWhileTheGamePlays) {
    HostThreads host;
    monkey::Options o = fault::tourOptions();
    o.steps = 1500;
    long frame = 0;
    // The host calls in from the first frame to the two thousandth.
    o.extraCheck = [&]() -> std::string {
        if (++frame == 1) host.start(4, callback);
        if (frame == 2000) host.stop();
        return "";
    };
    const monkey::Result r = monkey::run(o);
    host.stop();
    EXPECT_GE(frame, 2000);
    EXPECT_TRUE(r.ok) << monkey::report(r);
    EXPECT_GT(host.calls(), 100);
    EXPECT_GT(r.figures.sceneChanges, 3) << monkey::report(r);
}

// The glue, as the desktop JVM host drives it: the frame native on this
// thread, every other native from host threads.
TEST(ForeignThreads, TheJniNativesFromHostThreadsWhileFramesRun) {
    ::setenv("SPROUT_JNI_SURFACE", "none", 1);
    ::setenv("SPROUT_FIXED_CLOCK", "1", 1);
    sprout::testing::TempDir dir;
    const sprout::Engine engine;
    sprout::FileUtils::instance().setWritablePath(dir.path());
    sprout::AudioEngine::selectBackend("none");
    sprout::setLogSink([](std::string_view) {});

    Java_com_tessurik_plovendraskium_GameRenderer_nativeInit(nullptr, nullptr, 1024, 768);
    HostThreads host;
    host.start(4, [](unsigned i) {
        const float x = static_cast<float>((i * 37) % 1024), y = static_cast<float>((i * 53) % 768);
        switch (i % 8) {
            case 0: Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(nullptr, nullptr, 3, x, y); break;
            case 1: Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(nullptr, nullptr, 3, x, y); break;
            case 2: Java_com_tessurik_plovendraskium_NativeBridge_saveShareCallback(nullptr, nullptr); break;
            case 3: Java_com_tessurik_plovendraskium_NativeBridge_isAdColonyAdAvailable(nullptr, nullptr); break;
            case 4: Java_com_tessurik_plovendraskium_NativeBridge_AdColonyVideoShown(nullptr, nullptr); break;
            case 5: if (i % 64 == 5) Java_com_tessurik_plovendraskium_GameRenderer_nativeKeyBack(nullptr, nullptr); break;
            case 6:
                if (i % 40 == 6) {
                    Java_com_tessurik_plovendraskium_GameRenderer_nativeOnPause(nullptr, nullptr);
                    Java_com_tessurik_plovendraskium_GameRenderer_nativeOnResume(nullptr, nullptr);
                }
                break;
            default: callback(i); break;
        }
    });
    for (int frame = 0; frame < 1500; ++frame) {
        Java_com_tessurik_plovendraskium_GameRenderer_nativeRender(nullptr, nullptr);
        // The splash's play button now and then, from this thread.
        if (frame % 200 == 100) {
            Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(nullptr, nullptr, 0, 538.f, 768.f - 203.f);
            Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(nullptr, nullptr, 0, 538.f, 768.f - 203.f);
        }
    }
    host.stop();
    EXPECT_GT(host.calls(), 100);
    EXPECT_NE(Director::instance().getRunningScene(), nullptr);
    Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown(nullptr, nullptr);
    sprout::setLogSink(nullptr);
}

}  // namespace
