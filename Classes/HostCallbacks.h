#pragma once
// The host's native callbacks, as the library serves them. The host calls them
// on a thread of its own choosing; each one is queued and runs on the
// rendering thread at the start of the next frame, so screens, the settings
// store and the scene graph are only ever touched from that thread.

#include <string_view>

namespace host_callbacks {

// ---- any thread: queued for the next frame ----

// The banner needs `text` (a decimal number n) percent of the view height.
void ScaleMyView(std::string_view text);
// The host's share sheet is done.
void saveShareCallback();
void isAdColonyAdAvailable();
void AdColonyVideoShown();
// A JSON message for the message bridge.
void message(std::string_view json);

// By name, for tools and the desktop runner ("ScaleMyView", "saveShareCallback",
// "isAdColonyAdAvailable", "AdColonyVideoShown", "message"); false for a name
// that is none of these.
bool call(std::string_view name, std::string_view argument);

// ---- rendering thread: what the queued callbacks do ----
namespace now {
// n = the text's leading integer; ScalePixels = n + 1; the view squeeze; "%d View Scale".
void ScaleMyView(std::string_view text);
void saveShareCallback();
void isAdColonyAdAvailable();
void AdColonyVideoShown();
}  // namespace now

}  // namespace host_callbacks
