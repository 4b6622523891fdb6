/*
 * Finds one id by trying the sources in turn and returning the first usable value; a source that
 * yields nothing hands over to the next. Text from either file goes through
 * trackingIdFromConfigText, and the environment value and the JSON member must pass the same test
 * in isUsableTrackingId.
 */
#include "GameConfig.h"

#include <jansson.h>

#include <cstdlib>

#include "base/file_utils.h"
#include "base/log.h"

using namespace sprout;

namespace game_config {

bool isUsableTrackingId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    // Accepts codes 33 to 126 whether char is signed or not: byte 0xC3 reads as -61 or 195, and
    // both are refused.
    for (char c : id)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::optional<std::string> trackingIdFromConfigText(std::string_view text, const char* what) {
    json_error_t err;
    json_t* root = json_loadb(text.data(), text.size(), 0, &err);
    if (!root) {
        log("config: %s is not valid JSON (line %d: %s); no analytics tracking id from it", what, err.line, err.text);
        return std::nullopt;
    }
    std::optional<std::string> id;
    // The member is a borrowed reference owned by root. It must not be released itself or used
    // after the json_decref below, so the id copies its text before that.
    json_t* member = json_is_object(root) ? json_object_get(root, kTrackingIdKey) : nullptr;
    if (!json_is_object(root)) {
        log("config: %s is not a JSON object; no analytics tracking id from it", what);
    } else if (!member) {
        // A config file without the member is simply silent about it.
    } else if (!json_is_string(member) ||
               !isUsableTrackingId(std::string_view(json_string_value(member), json_string_length(member)))) {
        log("config: \"%s\" in %s is not a usable text; ignored", kTrackingIdKey, what);
    } else {
        id.emplace(json_string_value(member), json_string_length(member));
    }
    json_decref(root);
    return id;
}

namespace {
// A file planted in the writable folder is never followed through a link; a
// path the environment names is the operator's own and may be one.
std::optional<std::string> fromFile(const std::string& path, FileUtils::Links links) {
    FileUtils::FileRead file = FileUtils::readFile(path, kMaxConfigBytes, links);
    if (file.status == FileUtils::ReadStatus::Missing) return std::nullopt;  // nothing configured there
    if (!file.ok()) {
        log("config: %s is %s; no analytics tracking id from it", path.c_str(), file.why(kMaxConfigBytes).c_str());
        return std::nullopt;
    }
    return trackingIdFromConfigText(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()), path.c_str());
}
}  // namespace

std::optional<std::string> analyticsTrackingId() {
    // Set but empty counts as not set and is not logged. A value that is set but unusable is
    // logged, and the search goes on.
    if (const char* env = std::getenv(kTrackingIdEnv); env && *env) {
        if (isUsableTrackingId(env)) return std::string(env);
        log("config: %s is set but not a usable text; ignored", kTrackingIdEnv);
    }
    if (const char* path = std::getenv(kConfigPathEnv); path && *path) {
        // A named file that gives no id does not end the search; the one in the writable folder
        // still gets its turn.
        if (auto id = fromFile(path, FileUtils::Links::Follow)) return id;
    }
    return fromFile(FileUtils::instance().writablePath() + kConfigFileName, FileUtils::Links::Refuse);
}

}  // namespace game_config
