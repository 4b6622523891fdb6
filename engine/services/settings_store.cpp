/*
 * Holds typed settings by key and converts them to the type a caller asks for. SettingsStore
 * passes gets and sets to a backend, by default one created on first use that reads settings.json.
 * That backend loads the file into a map, serves gets and sets from the map and writes it out only
 * on flush(), so a set that is not followed by a flush is not on disk. A file that cannot be used
 * leaves the map empty, and getters then return their fallbacks.
 */
#include "services/settings_store.h"

#include <jansson.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "base/file_utils.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/engine.h"

namespace sprout {

namespace {

template <class T>
std::optional<T> as(const SettingValue& v);

// An int is true unless 0, and text only when it is exactly "true" or "1". A float or double has
// no bool reading, so the caller's fallback applies.
template <>
std::optional<bool> as(const SettingValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    if (auto* s = std::get_if<std::string>(&v)) return *s == "true" || *s == "1";
    return std::nullopt;
}

// Text is parsed too, and strtod() stops at the first character that does not fit: "12px" gives
// 12, while "px" leaves end at the start and gives nothing.
template <class N>
std::optional<N> asNumber(const SettingValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return static_cast<N>(*b ? 1 : 0);
    if (auto* i = std::get_if<int>(&v)) return static_cast<N>(*i);
    if (auto* f = std::get_if<float>(&v)) return static_cast<N>(*f);
    if (auto* d = std::get_if<double>(&v)) return static_cast<N>(*d);
    if (auto* s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        // strtod() sets errno on a range error but does not clear it on success, so an old value
        // would reject a good number.
        errno = 0;
        double d = std::strtod(s->c_str(), &end);
        if (end != s->c_str() && errno == 0 && std::isfinite(d)) return static_cast<N>(d);
    }
    return std::nullopt;
}

std::string toText(const SettingValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        char buf[32];
        // Nine significant digits bring a float back exactly, and seventeen a double, so 0.1f
        // reads 0.100000001.
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
        return buf;
    }
    if (auto* d = std::get_if<double>(&v)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        return buf;
    }
    return std::get<std::string>(v);
}

// Ints beyond 32 bits are kept as doubles rather than wrapped.
SettingValue fromJson(json_t* j, bool& ok) {
    ok = true;
    if (json_is_boolean(j)) return SettingValue(json_is_true(j) ? true : false);
    if (json_is_integer(j)) {
        json_int_t i = json_integer_value(j);
        if (i >= INT32_MIN && i <= INT32_MAX) return SettingValue(static_cast<int>(i));
        return SettingValue(static_cast<double>(i));
    }
    if (json_is_real(j)) return SettingValue(json_real_value(j));
    if (json_is_string(j)) return SettingValue(std::string(json_string_value(j), json_string_length(j)));
    // Null, arrays and objects end here; the returned false is only a filler that load() ignores.
    ok = false;
    return SettingValue(false);
}

}  // namespace

// ---- FileSettingsBackend ----

FileSettingsBackend::FileSettingsBackend(std::string path) : path_(std::move(path)) {
    // Temps of saves that a kill interrupted: only this store writes them.
    FileUtils::removeStaleTemps(path_);
    load();
}

void FileSettingsBackend::reload() {
    // Sets not yet flushed are lost here, as are keys no longer in the file.
    values_.clear();
    load();
}

namespace {

// Moves `path` to a free name `path` + `tag` + time stamp, for inspection; the
// entry itself moves (a link stays a link, its target untouched). The text
// for the log line.
std::string moveAside(const std::string& path, const char* tag) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%s%ld", tag, static_cast<long>(std::time(nullptr)));
    std::string aside = path + stamp;
    struct stat st {};
    // lstat() also sees a link whose target is gone, which stat() would report as free. A second
    // file in the same second gets "-2", the next "-3", up to "-99".
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0 && n < 100; ++n) aside = path + stamp + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "could not move it aside";
    return "moved to " + aside;
}

}  // namespace

void FileSettingsBackend::load() {
    FileUtils::FileRead file = FileUtils::readFile(path_, kMaxFileBytes, FileUtils::Links::Refuse);
    using Status = FileUtils::ReadStatus;
    switch (file.status) {
        case Status::Ok: break;
        case Status::Missing: return;
        case Status::Link:
            // Read as missing: the next save puts a file of our own in its place.
            logEngine("settings: %s is a symbolic link; not followed; %s; starting empty", path_.c_str(),
                      moveAside(path_, ".link-").c_str());
            return;
        case Status::NotRegular:
        case Status::TooLarge:
            logEngine("settings: %s is %s; %s; starting empty", path_.c_str(), file.why(kMaxFileBytes).c_str(),
                      moveAside(path_, ".corrupt-").c_str());
            return;
        case Status::NoMemory:
        case Status::Unreadable:
            logEngine("settings: cannot read %s: %s; starting empty", path_.c_str(), file.why(kMaxFileBytes).c_str());
            return;
    }

    json_error_t err;
    // A key that appears twice makes the whole file count as damaged, instead of the last value
    // winning silently.
    json_t* root = json_loadb(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size(),
                              JSON_REJECT_DUPLICATES, &err);
    // An array parses without error, so the type needs its own check.
    if (!root || !json_is_object(root)) {
        // Keep the damaged file for inspection and start afresh.
        logEngine("settings: %s is damaged (%s); %s; starting empty", path_.c_str(),
                  root ? "not an object" : err.text, moveAside(path_, ".corrupt-").c_str());
        if (root) json_decref(root);
        return;
    }
    const char* key;
    json_t* value;
    json_object_foreach(root, key, value) {
        bool ok = false;
        SettingValue v = fromJson(value, ok);
        // A skipped entry is not kept in the map, so the next flush() writes the file without it.
        if (ok) values_[key] = std::move(v);
        else logEngine("settings: ignoring \"%s\" (unsupported value)", key);
    }
    json_decref(root);
}

std::optional<SettingValue> FileSettingsBackend::get(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FileSettingsBackend::set(const std::string& key, const SettingValue& value) { values_[key] = value; }

bool FileSettingsBackend::flush() {
    json_t* root = json_object();
    for (const auto& [k, v] : values_) {
        json_t* j = nullptr;
        if (auto* b = std::get_if<bool>(&v)) j = json_boolean(*b);
        else if (auto* i = std::get_if<int>(&v)) j = json_integer(*i);
        else if (auto* f = std::get_if<float>(&v)) j = json_real(static_cast<double>(*f));
        else if (auto* d = std::get_if<double>(&v)) j = json_real(*d);
        else j = json_stringn(std::get<std::string>(v).data(), std::get<std::string>(v).size());
        // json_real() gives null for NaN and infinity, json_stringn() for text that is not valid
        // UTF-8; such an entry is left out of the file. The set call takes over the reference to
        // j.
        if (j) json_object_set_new(root, k.c_str(), j);
    }
    // Seventeen digits let doubles survive a save and reload, and sorted keys give the same text
    // for the same values. A float comes back as a double, since JSON has one kind of real.
    char* text = json_dumps(root, JSON_INDENT(2) | JSON_SORT_KEYS | JSON_REAL_PRECISION(17));
    json_decref(root);
    if (!text) return false;
    std::string body(text);
    free(text);
    body.push_back('\n');
    return FileUtils::writeAtomically(path_, body.data(), body.size());
}

// ---- MemorySettingsBackend ----

std::optional<SettingValue> MemorySettingsBackend::get(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// ---- SettingsStore ----

SettingsStore& SettingsStore::instance() { return Engine::current().settings(); }

void SettingsStore::setBackend(std::unique_ptr<SettingsBackend> backend) { backend_ = std::move(backend); }

SettingsBackend& SettingsStore::backend() {
    // Created on the first access, so a backend passed to setBackend() before that keeps
    // settings.json from being opened. Passing null makes the next access create the file backend.
    if (!backend_)
        backend_ = std::make_unique<FileSettingsBackend>(FileUtils::instance().writablePath() + "settings.json");
    return *backend_;
}

bool SettingsStore::getBool(std::string_view key, bool fallback) {
    auto v = backend().get(std::string(key));
    if (!v) return fallback;
    return as<bool>(*v).value_or(fallback);
}

int SettingsStore::getInt(std::string_view key, int fallback) {
    auto v = backend().get(std::string(key));
    if (!v) return fallback;
    // Goes through double, which holds a 32-bit int exactly, so the range can be tested before the
    // cast, where an out-of-range value would be undefined. A stored 2.9 gives 2; 3000000000 gives
    // the fallback.
    auto d = asNumber<double>(*v);
    if (!d || *d < INT32_MIN || *d > INT32_MAX) return fallback;
    return static_cast<int>(*d);
}

float SettingsStore::getFloat(std::string_view key, float fallback) {
    auto v = backend().get(std::string(key));
    if (!v) return fallback;
    return asNumber<float>(*v).value_or(fallback);
}

double SettingsStore::getDouble(std::string_view key, double fallback) {
    auto v = backend().get(std::string(key));
    if (!v) return fallback;
    return asNumber<double>(*v).value_or(fallback);
}

// Each stored type has a text form, so the fallback is used only for a key that is absent: a
// stored bool gives "true" or "false".
std::string SettingsStore::getString(std::string_view key, std::string_view fallback) {
    auto v = backend().get(std::string(key));
    if (!v) return std::string(fallback);
    return toText(*v);
}

namespace {
void traceSet(std::string_view key, const SettingValue& v) {
    if (trace::active()) trace::emit("settings", "set", trace::Fields().add("key", key).add("value", toText(v)).str());
}
}  // namespace

void SettingsStore::setBool(std::string_view key, bool v) { backend().set(std::string(key), v); traceSet(key, v); }
void SettingsStore::setInt(std::string_view key, int v) { backend().set(std::string(key), v); traceSet(key, v); }
void SettingsStore::setFloat(std::string_view key, float v) { backend().set(std::string(key), v); traceSet(key, v); }
void SettingsStore::setDouble(std::string_view key, double v) { backend().set(std::string(key), v); traceSet(key, v); }
void SettingsStore::setString(std::string_view key, std::string_view v) {
    backend().set(std::string(key), std::string(v));
    traceSet(key, std::string(v));
}

bool SettingsStore::flush() {
    const bool ok = backend().flush();
    if (!ok) logEngine("settings: flush failed; the values stay in memory");
    return ok;
}

}  // namespace sprout
