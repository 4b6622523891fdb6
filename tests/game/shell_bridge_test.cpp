// The host bridge: every call into the host, the native callbacks (queued to
// the rendering thread), the view squeeze, the message bridge, the desktop
// stand-ins.

#include <climits>
#include <thread>

#include "DesktopHost.h"
#include "Globals.h"
#include "HostCallbacks.h"
#include "Level_Screen.h"
#include "base/file_utils.h"
#include "demoClass.h"
#include "services/message_box.h"
#include "services/message_bridge.h"
#include "services/settings_store.h"
#include "shell_fixture.h"

using namespace sprout;
using namespace shell_test;

// Reading works in three steps: skip blanks, take at most one sign, then collect digits up to the
// first character that is not one. If no digit follows, the result is 0, so "+-3" and "- 3" both
// give 0 because the second character already stops the number. Values outside the int range come
// back as INT_MAX or INT_MIN with the flag set, while the limits themselves leave it clear.
TEST(ParseLeadingInt, ReadsBlanksSignAndDigits) {
    struct Case {
        const char* text;
        int expected;
        // Defaults to false so that just the rows beyond the int range have to name it.
        bool clamped = false;
    };
    const Case cases[] = {
        {"88", 88},
        {"  98", 98},
        {"\t\n\v\f\r 7", 7},
        {"+12", 12},
        {"-5", -5},
        {"-0", 0},
        {"0088", 88},
        {"12abc", 12},
        {"12 34", 12},
        {"3.9", 3},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"+", 0},
        {"-", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"x12", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX, true},
        {"99999999999999999999999", INT_MAX, true},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN, true},
        {"-99999999999999999999999", INT_MIN, true},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of what is expected, so a parser that leaves it
        // untouched fails. For "88" it starts true and has to be written to false.
        bool clamped = !c.clamped;
        EXPECT_EQ(parseLeadingInt(c.text, &clamped), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(clamped, c.clamped) << '"' << c.text << '"';
    }
    // The literal is split because "\02" would be read as a single octal escape. The length 3 is
    // passed because a view built from the pointer alone would already stop at the NUL and the
    // parser would not meet it.
    EXPECT_EQ(parseLeadingInt(std::string_view("4\0" "2", 3)), 4) << "a NUL ends the number";
}

namespace {

class BridgeTest : public ShellTest {};

struct HostCallCase {
    const char* what;
    // A plain function pointer, so static members fit directly. The popup rows need a bool
    // argument and wrap it in a lambda, which must stay without captures to convert.
    void (*call)();
    const char* className;
    const char* method;
    const char* signature;
    std::vector<std::string> args;
};

}  // namespace

TEST_F(BridgeTest, EveryHostCallNamesItsClassMethodAndSignature) {
    // The rows keep c_str() pointers into this string, so it has to be declared before the table
    // and outlive the loop.
    const std::string mainSig = "()Lcom/tessurik/plovendraskium/plovendraskium;";
    const HostCallCase cases[] = {
        {"more-games shown", demoClass::QEVPromotion_ShowMoreButton, host_classes::kMain, "showMore", mainSig.c_str(), {}},
        {"more-games hidden", demoClass::QEVPromotion_HideMoreButton, host_classes::kMain, "hideMore", mainSig.c_str(), {}},
        {"home popup on", [] { demoClass::QEVPromotion_ShowHomeScreenPopup(true); }, host_classes::kMain,
         "mainScreenTrue", mainSig.c_str(), {}},
        {"home popup off", [] { demoClass::QEVPromotion_ShowHomeScreenPopup(false); }, host_classes::kMain,
         "mainScreenFalse", mainSig.c_str(), {}},
        {"back key", demoClass::getInstance, host_classes::kMain, "getInstance", mainSig.c_str(), {}},
        {"interstitial", demoClass::ShowFullScreenAd, host_classes::kActivity, "showInterstitialAd", "()V", {}},
        {"share sheet", demoClass::Open_Share_Sheet, host_classes::kCallbacks, "SaveImageAndroidJNI",
         "(Ljava/lang/String;)V", {"Image_Save.png"}},
        {"more apps", demoClass::openMoreApps, host_classes::kActivity, "openMoreApps", "()V", {}},
    };
    // The loop compares against the constant itself and would not notice a changed value, so the
    // name is spelled out once here.
    EXPECT_STREQ(host_classes::kMain, "com/tessurik/plovendraskium/plovendraskium");
    for (const HostCallCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied per row, so the size check below counts the calls of this row alone.
        rt.host().clear();
        c.call();
        // Has to be an ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(rt.host().calls().size(), 1u);
        const HostCall& call = rt.host().calls().front();
        EXPECT_EQ(call.className, c.className);
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature);
        EXPECT_EQ(call.args, c.args);
        // A host without the method: nothing happens, nothing breaks.
        rt.host().setMissing({c.method});
        // There is no expectation on purpose: the row passes by returning normally while the host
        // reports the method as missing.
        c.call();
        rt.host().setMissing({});
    }
}

namespace {
struct SqueezeCase {
    const char* what;
    const char* text;
    bool bannerAtBottom;
    bool runs;
    // The rows fit |n + 2| / 100: 88 gives 0.9, 78 gives 0.8, and -202 gives |-200| / 100 = 2.0.
    // With 98 the factor is exactly 1, and that is the case in which the squeeze does not run.
    float factor;
    // The edge that stays put while the height shrinks: y = 0 holds the bottom and frees a strip
    // at the top, y = 1 holds the top and frees one at the bottom for the banner.
    Vec2 anchor;
};
}  // namespace

TEST_F(BridgeTest, TheViewSqueezeFollowsTheHostsNumberAndBanner) {
    const SqueezeCase cases[] = {
        {"88 leaves a strip at the top", "88", false, true, 0.9f, Vec2(0.5f, 0.f)},
        {"88 with the banner at the bottom", "88", true, true, 0.9f, Vec2(0.5f, 1.f)},
        {"98 is exactly the unsqueezed scale", "98", false, false, 1.0f, Vec2(0.5f, 0.f)},
        {"98 with the banner at the bottom", "98", true, false, 1.0f, Vec2(0.5f, 1.f)},
        {"78", "78", false, true, 0.8f, Vec2(0.5f, 0.f)},
        {"a negative number is taken as its size", "-202", false, true, 2.0f, Vec2(0.5f, 0.f)},
    };
    for (const SqueezeCase& c : cases) {
        SCOPED_TRACE(c.what);
        launch();
        SettingsStore& store = SettingsStore::instance();
        // Stored before the callback, because the squeeze takes its anchor from this setting.
        store.setBool("Ad_Gravity_Bottom", c.bannerAtBottom);
        store.setFloat("Scale_Ratio", 0.25f);  // a marker: written only when the squeeze runs
        logs.clear();
        host_callbacks::ScaleMyView(c.text);
        EXPECT_EQ(ScalePixels, 100.0f) << "queued: nothing happens before the next frame";
        step();
        Scene* scene = Director::instance().getRunningScene();
        // The global becomes the number plus one, sign included: 88 gives 89 and -202 gives -201.
        // It is set even in the rows where the squeeze does not run.
        EXPECT_EQ(ScalePixels, static_cast<float>(parseLeadingInt(c.text) + 1));
        EXPECT_TRUE(logs.contains(std::to_string(parseLeadingInt(c.text)) + " View Scale"));
        // This log line appears just when the banner is not at the bottom, so it shows which
        // branch was taken.
        EXPECT_EQ(logs.contains("Scale :e "), !c.bannerAtBottom) << logs.text();
        EXPECT_EQ(scene->getAnchorPoint(), c.anchor);
        // Half a second lets the scaling finish before the end value is compared. Only the height
        // changes; the width stays at 1.
        advance(0.5);
        EXPECT_FLOAT_EQ(scene->getScaleY(), c.factor);
        EXPECT_EQ(scene->getScaleX(), 1.0f);
        if (c.runs) {
            EXPECT_EQ(store.getFloat("Scale_Ratio", 0.f), c.factor);
            // The needle ends in a blank, so the "Scale :e " line checked above is not counted
            // here.
            EXPECT_EQ(logs.count("Scale : "), 2) << "the factor, then the stored value read back";
        } else {
            EXPECT_EQ(store.getFloat("Scale_Ratio", 0.f), 0.25f) << "not written";
            EXPECT_EQ(logs.count("Scale : "), 1);
        }
        // The fixture is built once per test, not per row, so its starting state is restored by
        // hand. After the director's reset both sizes have to be set again, and ScalePixels must
        // be back at 100 for the next row's check that nothing has happened yet.
        app.reset();
        Director::instance().reset();
        Director::instance().setFrameSize(1024.f, 768.f);
        Director::instance().setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
        ScalePixels = 100.0f;
    }
}

TEST_F(BridgeTest, TheSqueezeBelongsToTheSceneThatRanAndTheHugestNumberIsSafe) {
    launchToHome();
    host_callbacks::ScaleMyView("88");
    step();
    advance(0.5);
    EXPECT_FLOAT_EQ(Director::instance().getRunningScene()->getScaleY(), 0.9f);
    // The play button of the home screen. Changing the screen brings in a new scene, and the scale
    // was set on the old one.
    tap(Vec2(880.f, 494.f));
    ASSERT_EQ(screen(), "Level_Screen");
    EXPECT_EQ(Director::instance().getRunningScene()->getScaleY(), 1.0f) << "the next screen starts unsqueezed";

    host_callbacks::ScaleMyView("2147483647");
    step();
    // 2147483647 has no exact float form and rounds to 2147483648. Neighbouring floats are 256
    // apart there, so adding 1 in float changes nothing, whereas adding it as an int would
    // overflow.
    EXPECT_EQ(ScalePixels, 2147483648.0f) << "n + 1 without overflowing an int";
    advance(0.5);
    EXPECT_EQ(screen(), "Level_Screen");
    EXPECT_FALSE(logs.contains("beyond the int range")) << "the largest int is no clamp";

    // A number beyond the int range is clamped, and says so.
    for (const char* huge : {"99999999999", "-2147483649"}) {
        SCOPED_TRACE(huge);
        logs.clear();
        host_callbacks::ScaleMyView(huge);
        step();
        // The sign of the text decides which limit is used: "-2147483649" is one below INT_MIN and
        // becomes INT_MIN, "99999999999" becomes INT_MAX.
        const int n = huge[0] == '-' ? INT_MIN : INT_MAX;
        EXPECT_TRUE(logs.contains("host: the ScaleMyView number is beyond the int range; " + std::to_string(n) +
                                  " is used"))
            << logs.text();
        EXPECT_TRUE(logs.contains(std::to_string(n) + " View Scale"));
    }
}

TEST_F(BridgeTest, CallbacksFromAnotherThreadRunAtTheNextFrame) {
    launch();
    SettingsStore& store = SettingsStore::instance();
    std::vector<std::string> boxes;
    // The presenter writes into the local vector by reference, so it has to be removed again
    // before this test returns.
    setMessageBoxPresenter([&](std::string_view title, std::string_view text) {
        boxes.push_back(std::string(title) + "|" + std::string(text));
    });
    std::thread host([] {
        host_callbacks::isAdColonyAdAvailable();
        host_callbacks::saveShareCallback();
        host_callbacks::ScaleMyView("88");
    });
    // Joining first means the three calls have been made and nothing races with the checks below.
    // Since no frame has run, their effects must still be missing.
    host.join();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(store.getBool("isAdColonyAdAvailable", false));
    EXPECT_EQ(ScalePixels, 100.0f);
    step();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "AdColony ad Available|AdColony ad Available");
    EXPECT_TRUE(store.getBool("isAdColonyAdAvailable", false));
    EXPECT_TRUE(logs.contains("Sharing Done"));
    EXPECT_EQ(ScalePixels, 89.0f);

    // Taken after the first batch, so the difference at the end is the work of AdColonyVideoShown
    // alone: exactly one flush of the settings. The cast relies on the fixture's store using the
    // memory backend.
    const int flushes = static_cast<MemorySettingsBackend&>(store.backend()).flushes();
    std::thread([] { host_callbacks::AdColonyVideoShown(); }).join();
    step();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "AdColony Video Compelte|AdColony Video Compelte");
    // The default is true here, so a false answer can come only from the stored value and not from
    // a missing key.
    EXPECT_FALSE(store.getBool("isAdColonyAdAvailable", true));
    EXPECT_EQ(static_cast<MemorySettingsBackend&>(store.backend()).flushes(), flushes + 1);
    setMessageBoxPresenter(nullptr);
}

TEST_F(BridgeTest, CallbacksByName) {
    launch();
    // The result tells whether the name is known. Names are compared with their case, so
    // "scalemyview" is refused, and so is an empty name. The work itself still waits for a frame,
    // hence the step before the effects are checked.
    EXPECT_TRUE(host_callbacks::call("saveShareCallback", ""));
    EXPECT_TRUE(host_callbacks::call("ScaleMyView", "48"));
    EXPECT_FALSE(host_callbacks::call("scalemyview", "48"));
    EXPECT_FALSE(host_callbacks::call("", ""));
    step();
    EXPECT_TRUE(logs.contains("Sharing Done"));
    EXPECT_EQ(ScalePixels, 49.0f);
}

TEST_F(BridgeTest, UnparsableMessagesPrintTheParserErrorAndAreDropped) {
    launchToLevel();
    struct Case {
        const char* text;
        const char* stderrStart;
    };
    const Case cases[] = {
        {"{oops", "error: on line 1: "},
        {"", "error: on line "},
        {"{\"calling_method_name\": \"ChangeLabelSelector\",\n\"x\": }", "error: on line 2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ::testing::internal::CaptureStderr();
        // Queueing and the following frame both lie inside the stderr capture, because the text is
        // handled when the frame runs.
        host_callbacks::message(c.text);
        step();
        const std::string err = ::testing::internal::GetCapturedStderr();
        // rfind with position 0 looks at the start of the string alone, which makes it a
        // starts-with test.
        EXPECT_EQ(err.rfind(c.stderrStart, 0), 0u) << err;
        EXPECT_EQ(err.back(), '\n');
        EXPECT_EQ(screen(), "Level_Screen");
    }
    // Parsable, but not for anyone here.
    for (const char* text : {"[1, 2]", "{\"calling_method_name\": 5}", "{\"calling_method_name\": \"Nobody\"}"}) {
        // Three ways to miss: an array instead of an object, a method name that is a number, and a
        // name without a receiver. The screen must stay as it is.
        host_callbacks::message(text);
        step();
        EXPECT_EQ(screen(), "Level_Screen") << text;
    }
}

TEST_F(BridgeTest, TheDesktopStandInsAnswerEveryCallTheGameMakes) {
    DesktopHostBackend desktop;
    // The backend is held by address and is a local of this test, so the fixture's recording host
    // is put back at the end before the local goes away.
    HostCalls::instance().setBackend(&desktop);
    const std::string mainSig = host_classes::kMainSignature;
    struct Case {
        HostCall call;
        bool found;
        const char* says;
        const char* alsoSays = nullptr;
    };
    const std::string picture = FileUtils::instance().writablePath() + "Image_Save.png";
    const Case cases[] = {
        {{host_classes::kMain, "showMore", mainSig, {}}, true, "more-games button is shown"},
        {{host_classes::kMain, "hideMore", mainSig, {}}, true, "more-games button is hidden"},
        {{host_classes::kMain, "mainScreenTrue", mainSig, {}}, true, "home screen is showing"},
        {{host_classes::kMain, "mainScreenFalse", mainSig, {}}, true, "other than home"},
        {{host_classes::kMain, "getInstance", mainSig, {}}, true, "back key", "asks whether to leave"},
        {{host_classes::kActivity, "showInterstitialAd", "()V", {}}, true, "advertisement"},
        {{host_classes::kActivity, "openMoreApps", "()V", {}}, true, "more-apps page", "grown-up question first"},
        {{host_classes::kCallbacks, "SaveImageAndroidJNI", "(Ljava/lang/String;)V", {"Image_Save.png"}}, true,
         picture.c_str(), "grown-up question first"},
        {{host_classes::kAnalytics, "setTrackerWithTrackingId", "(Ljava/lang/String;)V", {"SECRET-ID-9"}}, true,
         "tracker is registered"},
        {{host_classes::kMain, "showMore", "()V", {}}, false, "no stand-in"},
        {{host_classes::kActivity, "launchRockets", "()V", {}}, false, "no stand-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.method);
        logs.clear();
        // The signature is part of the match: showMore is found with the main class signature and
        // refused with "()V".
        EXPECT_EQ(desktop.callStatic(c.call), c.found);
        EXPECT_TRUE(logs.contains(c.says)) << logs.text();
        if (c.alsoSays) {
            EXPECT_TRUE(logs.contains(c.alsoSays)) << logs.text();
        }
        // Checked on each row, though one row alone passes the id: the tracker may be announced,
        // but its id must not reach the log.
        EXPECT_FALSE(logs.contains("SECRET-ID-9"));
    }
    EXPECT_EQ(desktop.methods().size(), 9u);
    HostCalls::instance().setBackend(&rt.host());
}
