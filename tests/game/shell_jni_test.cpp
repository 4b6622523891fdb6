// The JNI entry glue without a JVM: the natives called the way a host calls
// them (no Java environment is needed for init, frames, touches and the
// lifecycle), the second init after a lost drawing context, lifecycle calls
// from another thread, and the glue's signature and string helpers.

#include <cstdlib>
#include <thread>

#include "ScreenState.h"
#include "audio/audio_engine.h"
#include "services/settings_store.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/application.h"
#include "director/director.h"
#include "director/engine.h"
#include "jni_env.h"
#include "jni_host.h"
#include "services/notification_center.h"
#include "shell_fixture.h"
#include "support/temp_dir.h"

extern "C" {
// Declared by hand with C linkage, because a JVM finds natives by their plain exported names. With
// C++ linkage the linker would look for mangled names and not find them.
jint JNI_OnLoad(JavaVM* vm, void*);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeInit(JNIEnv*, jclass, jint, jint);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeRender(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeKeyBack(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeOnPause(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeOnResume(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_NativeBridge_saveShareCallback(JNIEnv*, jclass);
void Java_com_tessurik_plovendraskium_NativeBridge_AdColonyVideoShown(JNIEnv*, jclass);
}

using namespace sprout;

namespace {

// The environment and class arguments are null throughout this suite, so the natives called here
// must get by without them.
void init(int w, int h) { Java_com_tessurik_plovendraskium_GameRenderer_nativeInit(nullptr, nullptr, w, h); }
void render(int frames = 1) {
    for (int i = 0; i < frames; ++i) Java_com_tessurik_plovendraskium_GameRenderer_nativeRender(nullptr, nullptr);
}
void pauseGame() { Java_com_tessurik_plovendraskium_GameRenderer_nativeOnPause(nullptr, nullptr); }
void resumeGame() { Java_com_tessurik_plovendraskium_GameRenderer_nativeOnResume(nullptr, nullptr); }

// A copy of the fixture's query, since the test class below does not derive from ShellTest.
std::string screen() {
    const DescribedScreen* d = describedScreenOf(Director::instance().getRunningScene());
    return d ? d->screenClass() : "";
}

// The glue as a host drives it: no design resolution, no settings backend, no
// host backend set by the test; a surface of the null renderer.
class JniGlueTest : public ::testing::Test {
protected:
    // Everything here has to be in place before the first nativeInit. The environment asks for a
    // surface without drawing and a fixed clock, and the analytics id is removed so that a value
    // from the caller's shell cannot influence a test.
    JniGlueTest() {
        ::setenv("SPROUT_JNI_SURFACE", "none", 1);
        ::setenv("SPROUT_FIXED_CLOCK", "1", 1);
        ::unsetenv("SPROUT_ANALYTICS_ID");
        FileUtils::instance().setWritablePath(dir_.path());
        oldSearch_ = FileUtils::instance().searchPaths();
        std::vector<std::string> paths{shell_test::pictureDir()};
        // The test folder goes first so that its pictures win, and the previous paths are kept for
        // the destructor to restore.
        paths.insert(paths.end(), oldSearch_.begin(), oldSearch_.end());
        FileUtils::instance().setSearchPaths(paths);
        AudioEngine::selectBackend("none");
    }
    // The shutdown runs in the body, while the engine, the folder and the recorders still exist.
    // Tests that have already shut down, or started again, pass through here too, so the native
    // has to accept a second call.
    ~JniGlueTest() override {
        Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown(nullptr, nullptr);
        FileUtils::instance().setSearchPaths(oldSearch_);
    }
    Engine engine_;  // each test's own, ended after the glue shut down
    sprout::testing::TempDir dir_;
    std::vector<std::string> oldSearch_;
    // Declared after engine_, and members are destroyed in reverse order, so the recorder and the
    // log capture end before the engine does.
    trace::Recorder trace_;
    LogCapture logs_;
};

}  // namespace

// The major version sits in the upper 16 bits and the minor in the lower, so 0x10004 reads as 1
// and 4.
TEST_F(JniGlueTest, TheLoadHookReportsJni14) { EXPECT_EQ(JNI_OnLoad(nullptr, nullptr), 0x10004); }

TEST_F(JniGlueTest, ASecondInitRebuildsTheDrawingStateOnly) {
    int comeBack = 0;
    // Counts the event that marks a return to the foreground. It must stay silent on the first
    // init and fire once on the second.
    NotificationCenter::instance().addObserver(this, "event_come_to_foreground", [&](Ref*) { ++comeBack; });

    init(1280, 720);
    Application* first = Application::instance();
    ASSERT_NE(first, nullptr);
    render(2);
    EXPECT_EQ(screen(), "SplashActivity");
    EXPECT_EQ(Director::instance().getFrameSize(), Size(1280.f, 720.f));
    // The surface is 1280 x 720 while the game still sees its 1024 x 768 design size. The test
    // sets no design resolution, so the glue must have done it.
    EXPECT_EQ(Director::instance().getWinSize(), Size(1024.f, 768.f));
    EXPECT_EQ(trace_.count("host", "hideMore"), 1);
    EXPECT_EQ(trace_.count("scene", "replace"), 1);
    EXPECT_EQ(comeBack, 0);

    // Stands for a host that has lost its drawing context and calls init again. The application
    // object and the running screen must survive; the unchanged counts of scene changes and
    // hideMore calls show that the splash was not started over.
    init(1280, 720);
    EXPECT_EQ(Application::instance(), first) << "no second application object";
    EXPECT_EQ(comeBack, 1);
    render(2);
    EXPECT_EQ(screen(), "SplashActivity");
    EXPECT_EQ(trace_.count("scene", "replace"), 1) << "no new splash";
    EXPECT_EQ(trace_.count("host", "hideMore"), 1);

    // A surface without width is reported and otherwise left without effect, so the foreground
    // count stays at 1.
    init(0, 720);
    EXPECT_TRUE(logs_.contains("nativeInit with a surface of 0 x 720 pixels; ignored"));
    EXPECT_EQ(comeBack, 1);
}

TEST_F(JniGlueTest, TouchesAndTheBackKeyReachTheSplash) {
    // Twice the design size in both directions, so a surface pixel is half a design point.
    init(2048, 1536);
    render();
    // A tap far from the play button, in surface pixels (origin top left).
    Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(nullptr, nullptr, 0, 100.f, 100.f);
    // A frame runs between press and release, so the two are handled in separate frames.
    render();
    Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(nullptr, nullptr, 0, 100.f, 100.f);
    render();
    EXPECT_EQ(trace_.count("host", "openMoreApps"), 1);
    // Pixel (100, 100) from the top left is 50 points across and 768 - 50 = 718 points up, because
    // the design origin is at the bottom left.
    EXPECT_TRUE(logs_.contains("ccp(POSX*50,POSY*718)")) << logs_.text();
    Java_com_tessurik_plovendraskium_GameRenderer_nativeKeyBack(nullptr, nullptr);
    render();
    EXPECT_EQ(trace_.count("host", "getInstance"), 1);
    // Play, at (538, 203) in design points.
    const float x = 538.f * 2.f, y = (768.f - 203.f) * 2.f;
    Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(nullptr, nullptr, 1, x, y);
    render();
    Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(nullptr, nullptr, 1, x, y);
    render();
    EXPECT_EQ(screen(), "HelloWorld");
}

TEST_F(JniGlueTest, PauseAndResumeFromAnotherThreadWaitForTheNextFrame) {
    init(1024, 768);
    render();
    std::thread([] { pauseGame(); }).join();
    // The call from the other thread has returned, yet nothing has changed: it is kept until the
    // rendering thread takes it.
    EXPECT_TRUE(Director::instance().isAnimating()) << "not on the host's thread";
    render();
    EXPECT_FALSE(Director::instance().isAnimating());
    // Remembered after the pause took effect. Further render calls leave the count alone, but they
    // still have to look at the waiting lifecycle calls, or the resume below would not be noticed.
    const std::uint64_t frames = Director::instance().getFrameCount();
    render(5);
    EXPECT_EQ(Director::instance().getFrameCount(), frames) << "no frames while in the background";
    std::thread([] { resumeGame(); }).join();
    render();
    EXPECT_TRUE(Director::instance().isAnimating());
    // The render call that takes the resume also runs a frame, so the count rises by exactly one.
    EXPECT_EQ(Director::instance().getFrameCount(), frames + 1);

    // On the rendering thread they act at once.
    pauseGame();
    EXPECT_FALSE(Director::instance().isAnimating());
    resumeGame();
    EXPECT_TRUE(Director::instance().isAnimating());
}

TEST_F(JniGlueTest, HostCallbacksRunAtTheNextFrame) {
    init(1024, 768);
    render();
    // The thread is joined before the log is read, so an empty log means the callback is waiting
    // and not merely late.
    std::thread([] { Java_com_tessurik_plovendraskium_NativeBridge_saveShareCallback(nullptr, nullptr); }).join();
    EXPECT_FALSE(logs_.contains("Sharing Done"));
    render();
    EXPECT_TRUE(logs_.contains("Sharing Done"));
}

TEST_F(JniGlueTest, ShutdownEndsTheGameAndAnInitStartsAfresh) {
    init(1024, 768);
    render();
    // Ends the session completely: the application object and the running scene are both gone. The
    // render call afterwards must cope with having neither.
    Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown(nullptr, nullptr);
    EXPECT_EQ(Application::instance(), nullptr);
    EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
    render();  // frames after the end do nothing
    init(1024, 768);
    render();
    EXPECT_EQ(screen(), "SplashActivity");
    // The recorder covers both sessions, and each start of the splash makes this call once, so the
    // total is two.
    EXPECT_EQ(trace_.count("host", "hideMore"), 2);
}

// A host call belongs to the session it arrives in: one queued when the
// session ends is dropped with it, one made while no session runs (before the
// first init, between a shutdown and the next init) is dropped too.
TEST_F(JniGlueTest, HostCallsOutsideTheirSessionNeverRun) {
    // Sends two callbacks and one complete tap from a foreign thread, which gives three separate
    // effects to look for. Joining inside the lambda means the calls have been made when it
    // returns.
    auto hostCalls = [] {
        std::thread([] {
            Java_com_tessurik_plovendraskium_NativeBridge_saveShareCallback(nullptr, nullptr);
            Java_com_tessurik_plovendraskium_NativeBridge_AdColonyVideoShown(nullptr, nullptr);
            Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(nullptr, nullptr, 0, 100.f, 100.f);
            Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(nullptr, nullptr, 0, 100.f, 100.f);
        }).join();
    };
    // Adds up the three effects, so a sum of 0 proves that none of them happened.
    auto ran = [this] {
        return logs_.count("Sharing Done") + logs_.count("message box \"AdColony Video Compelte\"") +
               trace_.count("host", "openMoreApps");
    };

    hostCalls();  // before the first init
    EXPECT_EQ(logs_.count("while no session runs"), 1) << "one line for all of it";
    init(1024, 768);
    // More than one frame, so that a call handled late would be noticed as well.
    render(3);
    EXPECT_EQ(ran(), 0) << "calls before the first init are dropped";

    hostCalls();  // queued, then the session ends before a frame takes them
    Java_com_tessurik_plovendraskium_GameRenderer_nativeShutdown(nullptr, nullptr);
    // The two are the callbacks. The press and release of the tap are not part of this number.
    EXPECT_TRUE(logs_.contains("nativeShutdown drops 2 queued host call(s)")) << logs_.text();
    hostCalls();  // after the shutdown
    // The log is not cleared in between, so this total means one line for the time before the
    // first init and one for the time after the shutdown, however many calls arrived.
    EXPECT_EQ(logs_.count("while no session runs"), 2);
    init(1024, 768);
    render(3);
    EXPECT_EQ(ran(), 0) << "nothing of the last session, nor of the time between, reaches the new one";
    EXPECT_EQ(Director::instance().queuedHostWork(), 0u);

    hostCalls();  // inside the session
    // The same calls now take effect, each exactly once. This also shows that the zeros above came
    // from dropping and not from calls that do nothing.
    render(3);
    EXPECT_EQ(logs_.count("Sharing Done"), 1);
    EXPECT_EQ(logs_.count("message box \"AdColony Video Compelte\""), 1);
    EXPECT_EQ(trace_.count("host", "openMoreApps"), 1) << "the tap off play opens the more-apps page";
}

// A host that goes on sending while the game is paused: the queues stay
// bounded and the first frame after the resume handles a bounded amount.
TEST_F(JniGlueTest, AFloodWhilePausedIsCapped) {
    init(1024, 768);
    render();
    pauseGame();
    std::thread([] {
        // Far more calls than the queue holds, sent while no frame can take them away. The touches
        // come as press and release pairs spread over five finger ids.
        for (int i = 0; i < 20000; ++i) Java_com_tessurik_plovendraskium_NativeBridge_saveShareCallback(nullptr, nullptr);
        for (int i = 0; i < 200000; ++i) {
            Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesBegin(nullptr, nullptr, i % 5, 100.f, 100.f);
            Java_com_tessurik_plovendraskium_GameRenderer_nativeTouchesEnd(nullptr, nullptr, i % 5, 100.f, 100.f);
        }
    }).join();
    // The callbacks fill their queue to the very limit, while for the touches just the upper bound
    // is checked.
    EXPECT_EQ(Director::instance().queuedHostWork(), Director::kMaxQueuedHostWork);
    EXPECT_LE(Director::instance().getTouchDispatcher().queuedEvents(), TouchDispatcher::kMaxQueuedEvents);
    // The warning appears once per queue for the whole flood. A line per dropped call would turn
    // the flood into a flood of the log.
    EXPECT_EQ(logs_.count("host calls wait for a frame; the oldest are dropped"), 1);
    EXPECT_EQ(logs_.count("events or 4096 points wait for a frame; the oldest are dropped"), 1);
    resumeGame();
    render();
    // A single frame works off everything that was kept, so the number of effects equals the
    // limit.
    EXPECT_EQ(logs_.count("Sharing Done"), static_cast<int>(Director::kMaxQueuedHostWork));
    // A tap needs a press and a release, so at most half of the kept events can turn into taps.
    EXPECT_LE(trace_.count("host", "openMoreApps"), static_cast<int>(TouchDispatcher::kMaxQueuedEvents / 2));
    // Dropping the oldest events can part a release from its press. No finger may be left down
    // afterwards, or later touches would start from a wrong state.
    EXPECT_EQ(Director::instance().getTouchDispatcher().touchesDown(), 0);
    EXPECT_EQ(screen(), "SplashActivity");
}

TEST(JniSignatures, OnlyTextParametersAreTaken) {
    struct Case {
        const char* sig;
        bool ok;
        int params;
        char ret;
    };
    // Parameters may be strings and nothing else, while the result may be void, a primitive, an
    // array or an object. There must be exactly one complete result type: "()VV" has something
    // left over, "()Lfoo" lacks the closing semicolon, and "()" has none at all.
    const Case cases[] = {
        {"()V", true, 0, 'V'},
        {"(Ljava/lang/String;)V", true, 1, 'V'},
        {"(Ljava/lang/String;Ljava/lang/String;)Z", true, 2, 'Z'},
        {"()Lcom/tessurik/plovendraskium/plovendraskium;", true, 0, 'L'},
        {"()[I", true, 0, '['},
        {"()J", true, 0, 'J'},
        {"(I)V", false, 0, 0},
        {"(Ljava/lang/Object;)V", false, 0, 0},
        {"()", false, 0, 0},
        {"()Q", false, 0, 0},
        {"()VV", false, 0, 0},
        {"()Lfoo", false, 0, 0},
        {"V", false, 0, 0},
        {"(Ljava/lang/String;", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no signature can give, so a parser that forgets to write the count
        // fails even on "()V", where 0 is expected.
        int params = -1;
        char ret = 0;
        EXPECT_EQ(jni::parseStringSignature(c.sig, params, ret), c.ok) << c.sig;
        // The two outputs are compared only after success; for a refused signature this test
        // leaves their values open.
        if (c.ok) {
            EXPECT_EQ(params, c.params) << c.sig;
            EXPECT_EQ(ret, c.ret) << c.sig;
        }
    }
}

TEST(JniStrings, Utf8AndUtf16BothWays) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The tooth, U+1F9B7, takes four bytes in UTF-8 and a surrogate pair in UTF-16. The last row
    // gives its length explicitly, because otherwise the string would end at the NUL and the "b"
    // would be lost.
    const Case cases[] = {
        {"Image_Save.png", u"Image_Save.png"},
        {"", u""},
        {"Zahnb\xC3\xBCrste", u"Zahnb\u00FCrste"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\xA6\xB7", u"\U0001F9B7"},  // a tooth, outside the basic plane
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(jni::utf16ToUtf8(c.utf16), c.utf8);
    }
    // Malformed input becomes U+FFFD, never a crash or a lost tail.
    const struct {
        // Replacement goes byte by byte: in the last row E2 and 82 start a three-byte character
        // that is not completed, so each becomes U+FFFD and the "x" after them is kept.
        std::string in;
        std::u16string out;
    } bad[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate in UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xE2\x82x", u"\uFFFD\uFFFDx"},
    };
    // Checked in one direction only, since the original bytes cannot be recovered from U+FFFD.
    for (const auto& b : bad) EXPECT_EQ(jni::utf8ToUtf16(b.in), b.out);
    // The same rule in the other direction: D800 without its second half becomes U+FFFD, which is
    // EF BF BD in UTF-8.
    EXPECT_EQ(jni::utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD") << "a lone surrogate";
}
