/*
 * Answers the game's static host calls from a table that the constructor fills and nothing here
 * changes afterwards. callStatic searches it for a row whose class, method and signature all equal
 * the call's and runs that row's action, which only writes to the log. methods walks the same
 * table, so a new row becomes callable and listed at once.
 */
#include "DesktopHost.h"

#include "base/file_utils.h"
#include "base/log.h"
#include "demoClass.h"

using namespace sprout;

namespace {
void say(const char* what) { log("host: %s", what); }
}  // namespace

DesktopHostBackend::DesktopHostBackend() {
    using namespace host_classes;
    entries_ = {
        {kMain, "showMore", kMainSignature, [](const HostCall&) { say("the more-games button is shown"); }},
        {kMain, "hideMore", kMainSignature, [](const HostCall&) { say("the more-games button is hidden"); }},
        {kMain, "mainScreenTrue", kMainSignature, [](const HostCall&) { say("the home screen is showing"); }},
        {kMain, "mainScreenFalse", kMainSignature, [](const HostCall&) { say("a screen other than home is showing"); }},
        {kMain, "getInstance", kMainSignature,
         [](const HostCall&) {
             say("back key: a phone asks whether to leave the game (Leave or Keep playing); the desktop keeps it open");
         }},
        {kActivity, "showInterstitialAd", "()V", [](const HostCall&) { say("a full-screen advertisement would show"); }},
        {kActivity, "openMoreApps", "()V",
         [](const HostCall&) { say("a grown-up question first (the sum of two numbers), then the more-apps page would open"); }},
        {kCallbacks, "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
         [](const HostCall& c) {
             // A call without arguments gives an empty name. The path is then just the writable
             // folder, so the name is tested too and the file is reported as missing.
             const std::string name = c.args.empty() ? std::string() : c.args.front();
             const std::string path = FileUtils::instance().writablePath() + name;
             const bool there = !name.empty() && !FileUtils::instance().fullPathFor(path).empty();
             // The same grown-up question as before the more-apps page: sharing leaves the game.
             log("host: a grown-up question first (the sum of two numbers), then the share sheet opens with %s%s",
                 path.c_str(), there ? "" : " (the file is missing)");
         }},
        // The tracking id itself is never printed.
        {kAnalytics, "setTrackerWithTrackingId", "(Ljava/lang/String;)V",
         [](const HostCall&) { say("the analytics tracker is registered"); }},
    };
}

bool DesktopHostBackend::callStatic(const HostCall& call) {
    // The signature takes part in the match: SaveImageAndroidJNI called with ()V finds no row and
    // ends at the log line below.
    for (const Entry& e : entries_) {
        if (call.className == e.className && call.method == e.method && call.signature == e.signature) {
            e.act(call);
            return true;
        }
    }
    logEngine("host: no stand-in for %s.%s%s; nothing happens", call.className.c_str(), call.method.c_str(),
              call.signature.c_str());
    return false;
}

// Names come out in table order without the signature, so two overloads of one method would look
// alike.
std::vector<std::string> DesktopHostBackend::methods() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.push_back(std::string(e.className) + "." + e.method);
    return out;
}
