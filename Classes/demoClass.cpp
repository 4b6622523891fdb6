/*
 * Passes requests for promotions, ads, sharing and analytics to static methods on the Android
 * side, going through HostCalls with a class, a method name and a JNI signature. Separately, it
 * squeezes the running scene vertically beside a banner and keeps the resulting ratio in the
 * settings store. A standalone parser reads a leading integer from text, clamping instead of
 * overflowing.
 */
#include "demoClass.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "Globals.h"
#include "actions/action.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/director.h"
#include "scene/layer.h"
#include "services/host_calls.h"
#include "services/settings_store.h"

using namespace sprout;

namespace {
void callMain(const char* method) {
    HostCalls::instance().callStatic(host_classes::kMain, method, host_classes::kMainSignature);
}
}  // namespace

void demoClass::QEVPromotion_ShowMoreButton() { callMain("showMore"); }
void demoClass::QEVPromotion_HideMoreButton() { callMain("hideMore"); }
void demoClass::QEVPromotion_ShowHomeScreenPopup(bool homeScreen) {
    callMain(homeScreen ? "mainScreenTrue" : "mainScreenFalse");
}
void demoClass::getInstance() { callMain("getInstance"); }

void demoClass::ShowFullScreenAd() {
    HostCalls::instance().callStatic(host_classes::kActivity, "showInterstitialAd", "()V");
}

void demoClass::Open_Share_Sheet() {
    HostCalls::instance().callStatic(host_classes::kCallbacks, "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
                                     {"Image_Save.png"});
}

void demoClass::openMoreApps() { HostCalls::instance().callStatic(host_classes::kActivity, "openMoreApps", "()V"); }

void demoClass::setTrackerWithTrackingId(const std::string& trackingId) {
    // The id is a secret of the deployment: it goes to the host and nowhere
    // else (the trace shows the call with its argument withheld).
    if (!HostCalls::instance().callStatic(host_classes::kAnalytics, "setTrackerWithTrackingId",
                                          "(Ljava/lang/String;)V", {trackingId}, TraceArgs::Withheld))
        log("Failed to find static method of setTrackerWithTrackingId");
}

// ScalePixels acts as a percentage of the height: 90 gives 0.90 + 0.01 = 0.91. Without a running
// scene nothing is changed or stored.
void demoClass::ScaleMyView_Global() {
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return;
    SettingsStore& store = SettingsStore::instance();
    float f;
    if (store.getBool("Ad_Gravity_Bottom", false)) {
        // Banner at the bottom: shrink towards the top edge.
        scene->setAnchorPoint(Vec2(0.5f, 1.0f));
        f = static_cast<float>(static_cast<double>(ScalePixels / 100.0f) + 0.01);
    } else {
        log("Scale :e %f", static_cast<double>(ScalePixels));
        scene->setAnchorPoint(Vec2(0.5f, 0.0f));
        f = static_cast<float>(std::fabs(static_cast<double>(ScalePixels / 100.0f) + 0.01));
    }
    log("Scale : %f", static_cast<double>(f));
    // Once the scene has this height, a repeated call starts no animation and writes no settings.
    if (f != scene->getScaleY()) {
        scene->runAction(ScaleTo::create(0.5f, 1.0f, f));
        store.setFloat("Scale_Ratio", f);
        store.flush();
        log("Scale : %f", static_cast<double>(store.getFloat("Scale_Ratio", 1.0f)));
    }
}

// Whitespace and one sign may precede the digits, and parsing stops at the first other character:
// " -42abc" gives -42. Text without leading digits gives 0 with clamped false, just like a real 0.
int parseLeadingInt(std::string_view text, bool* clamped) {
    if (clamped) *clamped = false;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // After an overflow the remaining digits are passed over without being added, so value
        // itself stays in range.
        if (!overflow) {
            value = value * 10 + (text[i] - '0');
            // One past INT_MAX is let through because INT_MIN has that magnitude: "-2147483648" is
            // valid, while the same digits without the minus are clamped below.
            if (value > static_cast<long long>(INT_MAX) + 1) overflow = true;
        }
    }
    if (negative) value = -value;
    if (overflow || value > INT_MAX || value < INT_MIN) {
        if (clamped) *clamped = true;
        return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(value);
}
