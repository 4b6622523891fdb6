#pragma once
// The game's configuration beyond the settings store: the analytics tracking
// id. It is a deployment setting, so it never appears in the code and is never
// written to the log; only whether one was found and where from is reported.
//
// Where it comes from, first match wins:
//   1. the environment variable SPROUT_ANALYTICS_ID;
//   2. the member "analytics_tracking_id" of the JSON object in the file named
//      by SPROUT_CONFIG;
//   3. the same member of "game_config.json" in the writable directory.
// A config file that is missing is fine; one that cannot be parsed, or whose
// member is not a usable text, gets a log line and is treated as absent. So
// does one that is not a regular file (a folder, pipe or device: never read,
// never waited for), one larger than kMaxConfigBytes, and, in the writable
// directory, a symbolic link (not followed).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game_config {

constexpr const char* kTrackingIdEnv = "SPROUT_ANALYTICS_ID";
constexpr const char* kConfigPathEnv = "SPROUT_CONFIG";
constexpr const char* kConfigFileName = "game_config.json";
constexpr const char* kTrackingIdKey = "analytics_tracking_id";
constexpr std::size_t kMaxConfigBytes = 1024 * 1024;

// The tracking id, or nothing when none is configured.
std::optional<std::string> analyticsTrackingId();

// The tracking id held in a config file's text; `what` names the source in log
// lines. Nothing for a text that is not a JSON object or has no usable id.
std::optional<std::string> trackingIdFromConfigText(std::string_view text, const char* what);

// A usable id: 1 to 128 printable ASCII characters, no blanks.
bool isUsableTrackingId(std::string_view id);

}  // namespace game_config
