#pragma once
// The persistent key-value settings store: bool, int, float, double and string
// values by key. The backing is pluggable so a host application can share the
// store (its own preferences); the default keeps a JSON file in the writable
// directory and writes it whole, atomically, on flush(). A damaged file, one
// larger than kMaxFileBytes, a folder, pipe or device in its place, or a
// symbolic link planted there (never followed) is moved aside with a log line
// and the store starts empty; the next flush writes a file of its own.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sprout {

using SettingValue = std::variant<bool, int, float, double, std::string>;

class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual std::optional<SettingValue> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const SettingValue& value) = 0;
    // Makes the values written so far durable. False when that failed.
    virtual bool flush() = 0;
};

// Keeps the values in memory and in a JSON file.
class FileSettingsBackend : public SettingsBackend {
public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Removes stale temps of interrupted saves beside `path`, then loads it.
    explicit FileSettingsBackend(std::string path);
    std::optional<SettingValue> get(const std::string& key) override;
    void set(const std::string& key, const SettingValue& value) override;
    bool flush() override;
    const std::string& path() const { return path_; }
    // Reads the file again (another writer may have changed it).
    void reload();

private:
    void load();
    std::string path_;
    std::map<std::string, SettingValue> values_;
};

// Values in memory only (tests).
class MemorySettingsBackend : public SettingsBackend {
public:
    std::optional<SettingValue> get(const std::string& key) override;
    void set(const std::string& key, const SettingValue& value) override { values_[key] = value; }
    bool flush() override { ++flushes_; return true; }
    int flushes() const { return flushes_; }

private:
    std::map<std::string, SettingValue> values_;
    int flushes_ = 0;
};

class SettingsStore {
public:
    static SettingsStore& instance();

    // Replaces the backing (the store takes ownership). Without one, the store
    // opens "settings.json" in the writable directory on first use.
    void setBackend(std::unique_ptr<SettingsBackend> backend);
    SettingsBackend& backend();

    bool getBool(std::string_view key, bool fallback = false);
    int getInt(std::string_view key, int fallback = 0);
    float getFloat(std::string_view key, float fallback = 0.f);
    double getDouble(std::string_view key, double fallback = 0.0);
    std::string getString(std::string_view key, std::string_view fallback = {});

    void setBool(std::string_view key, bool v);
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setDouble(std::string_view key, double v);
    void setString(std::string_view key, std::string_view v);

    bool flush();

private:
    friend class Engine;  // the only maker
    SettingsStore() = default;
    std::unique_ptr<SettingsBackend> backend_;
};

}  // namespace sprout
