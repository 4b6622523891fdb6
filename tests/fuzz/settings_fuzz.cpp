// Fuzzes the settings file as the store reads it at start-up: any bytes in
// "settings.json". Whatever the file held, the store starts (a damaged file is
// moved aside), the game's launch writes go in, and what was read survives a
// flush and a fresh read: every key the file held as a plain value reads back
// the same, and the file written is a JSON object again.

#include <jansson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "services/settings_store.h"

using namespace sprout;

namespace {

struct Dir {
    std::filesystem::path path;
    Dir() {
        setLogSink([](std::string_view) {});
        char tmpl[] = "/tmp/sprout-settings-fuzz-XXXXXX";
        path = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~Dir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        setLogSink(nullptr);
    }
    void clear() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path, ec)) std::filesystem::remove(e.path(), ec);
    }
};

bool same(const std::optional<SettingValue>& a, const std::optional<SettingValue>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}

// The keys of the input's top-level object, when it is one.
std::vector<std::string> keysOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> out;
    json_error_t err;
    json_t* root = json_loadb(reinterpret_cast<const char*>(data), size, JSON_REJECT_DUPLICATES, &err);
    if (root && json_is_object(root)) {
        const char* key;
        json_t* value;
        json_object_foreach(root, key, value) out.emplace_back(key);
    }
    if (root) json_decref(root);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Dir dir;
    dir.clear();
    const std::string file = (dir.path / "settings.json").string();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    std::vector<std::string> keys = keysOf(data, size);
    for (const char* k : {"Scale_Ratio", "Ad_Gravity_Bottom", "isAdColonyAdAvailable"}) keys.emplace_back(k);

    FileSettingsBackend first(file);
    std::vector<std::optional<SettingValue>> read;
    for (const std::string& k : keys) read.push_back(first.get(k));
    // The launch: two writes, each flushed.
    first.set("Scale_Ratio", SettingValue(1.0f));
    if (!first.flush()) __builtin_trap();
    first.set("Ad_Gravity_Bottom", SettingValue(false));
    if (!first.flush()) __builtin_trap();

    FileSettingsBackend second(file);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& k = keys[i];
        if (k == "Scale_Ratio" || k == "Ad_Gravity_Bottom") continue;
        // A float written is read back as the double it was written as.
        if (!same(read[i], second.get(k))) __builtin_trap();
    }
    const auto ratio = second.get("Scale_Ratio");
    if (!ratio) __builtin_trap();
    const auto gravity = second.get("Ad_Gravity_Bottom");
    if (!gravity || *gravity != SettingValue(false)) __builtin_trap();

    json_error_t err;
    json_t* written = json_load_file(file.c_str(), JSON_REJECT_DUPLICATES, &err);
    if (!written || !json_is_object(written)) __builtin_trap();
    json_decref(written);
    return 0;
}
