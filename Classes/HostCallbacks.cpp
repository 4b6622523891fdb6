/*
 * Splits each callback in two: the public function only queues a closure with the Director, and
 * its counterpart in `now` does the work on ScalePixels, the settings store and the message boxes.
 * message() goes to the bridge instead, and call() maps names to the public functions, so named
 * calls are queued as well.
 */
#include "HostCallbacks.h"

#include <functional>
#include <string>

#include "Globals.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "services/message_box.h"
#include "services/message_bridge.h"
#include "services/settings_store.h"

using namespace sprout;

namespace host_callbacks {

namespace now {

void ScaleMyView(std::string_view text) {
    bool clamped = false;
    const int n = parseLeadingInt(text, &clamped);
    if (clamped) log("host: the ScaleMyView number is beyond the int range; %d is used", n);
    // n + 1 in a wider type: the host's number may be as large as an int gets.
    ScalePixels = static_cast<float>(static_cast<long long>(n) + 1);
    // Called after ScalePixels is set, since it takes no argument: the text "49" stores 50, while
    // the log line shows 49.
    demoClass::ScaleMyView_Global();
    log("%d View Scale", n);
}

void saveShareCallback() { log("Sharing Done"); }

void isAdColonyAdAvailable() {
    showMessageBox("AdColony ad Available", "AdColony ad Available");
    SettingsStore& store = SettingsStore::instance();
    store.setBool("isAdColonyAdAvailable", true);
    store.flush();
}

void AdColonyVideoShown() {
    showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    SettingsStore& store = SettingsStore::instance();
    // Clears the flag that isAdColonyAdAvailable() set.
    store.setBool("isAdColonyAdAvailable", false);
    store.flush();
}

}  // namespace now

namespace {
void queue(std::function<void()> fn) { Director::instance().runOnRenderThread(std::move(fn), Director::Work::Host); }
}  // namespace

void ScaleMyView(std::string_view text) {
    // The text is copied into the closure because the caller's view may be gone by the time the
    // closure runs.
    queue([t = std::string(text)]() { now::ScaleMyView(t); });
}

void saveShareCallback() { queue([]() { now::saveShareCallback(); }); }
void isAdColonyAdAvailable() { queue([]() { now::isAdColonyAdAvailable(); }); }
void AdColonyVideoShown() { queue([]() { now::AdColonyVideoShown(); }); }

// The bridge queues the message itself.
void message(std::string_view json) { MessageBridge::instance().post(json); }

// True means the name was known and its work handed on, not that it has run; names without a
// parameter ignore `argument`.
bool call(std::string_view name, std::string_view argument) {
    if (name == "ScaleMyView") ScaleMyView(argument);
    else if (name == "saveShareCallback") saveShareCallback();
    else if (name == "isAdColonyAdAvailable") isAdColonyAdAvailable();
    else if (name == "AdColonyVideoShown") AdColonyVideoShown();
    else if (name == "message") message(argument);
    else return false;
    return true;
}

}  // namespace host_callbacks
