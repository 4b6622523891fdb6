#pragma once
// The bridge to the host application: every call the game makes to it, and the
// view squeeze the host asks for. Calls are fire and forget; a host without
// the method makes the call do nothing.

#include <string>
#include <string_view>

// Java classes of the host (JNI paths). The main class is fixed by the host;
// the others are ours.
namespace host_classes {
constexpr const char* kMain = "com/tessurik/plovendraskium/plovendraskium";
constexpr const char* kMainSignature = "()Lcom/tessurik/plovendraskium/plovendraskium;";
constexpr const char* kActivity = "com/tessurik/plovendraskium/GameActivity";
constexpr const char* kCallbacks = "com/tessurik/plovendraskium/NativeBridge";
constexpr const char* kAnalytics = "com/tessurik/plovendraskium/Analytics";
// The renderer that drives the library (its natives: init, frames, touches,
// keys, pause, resume) and the host's settings store that the library shares.
constexpr const char* kRenderer = "com/tessurik/plovendraskium/GameRenderer";
constexpr const char* kSettings = "com/tessurik/plovendraskium/SharedSettings";
// Every host class the library calls or is called from.
constexpr const char* kAll[] = {kMain, kActivity, kCallbacks, kAnalytics, kRenderer, kSettings};
}  // namespace host_classes

class demoClass {
public:
    static void QEVPromotion_ShowMoreButton();
    static void QEVPromotion_HideMoreButton();
    static void QEVPromotion_ShowHomeScreenPopup(bool homeScreen);
    static void getInstance();
    static void ShowFullScreenAd();
    // Hands the share picture's name ("Image_Save.png", in the writable directory) to the host.
    static void Open_Share_Sheet();
    static void openMoreApps();
    // Registers the analytics tracker with the configured tracking id.
    static void setTrackerWithTrackingId(const std::string& trackingId);
    // Squeezes the running scene vertically to make room for the host's banner.
    static void ScaleMyView_Global();
};

// The leading integer of a text: blanks, an optional sign, digits; 0 when there
// are none; clamped to the int range on overflow (`clamped`, when given, tells
// whether it was).
int parseLeadingInt(std::string_view text, bool* clamped = nullptr);
