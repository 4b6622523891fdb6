#pragma once
// Finding assets by file name along a search path, and the writable directory
// where the game may save files (the share picture) and the settings store lives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sprout {

class FileUtils {
public:
    static FileUtils& instance();

    // Directories searched in order for a relative name. Starts with
    // defaultResourcesDir().
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of an existing file, or empty when it is found nowhere.
    // Absolute names are checked as they are.
    std::string fullPathFor(std::string_view name) const;
    bool exists(std::string_view name) const { return !fullPathFor(name).empty(); }

    // Whole file contents, or nothing when missing or unreadable.
    std::optional<std::vector<std::uint8_t>> readAll(std::string_view name) const;
    static std::optional<std::vector<std::uint8_t>> readPath(const std::string& path);

    // The game's Resources/ folder, ending with '/': $SPROUT_RESOURCES when set,
    // else the first existing folder of SPROUT_RESOURCE_DIRS (':'-separated,
    // relative to the folder of the binary the engine is linked into: the
    // executable, or the shared library a Java host loads), so a build tree or
    // an installed tree works wherever it is moved. When none exists, the first
    // of them (and one log line says so); "Resources/" where the binary's folder
    // cannot be told.
    static std::string defaultResourcesDir();
    // The folder of the binary the engine is linked into, ending with '/';
    // empty when it cannot be told.
    static std::string binaryDir();

    // Ends with '/'. From $SPROUT_WRITABLE_DIR, else $XDG_DATA_HOME/dentist-game,
    // else ~/.local/share/dentist-game; created on first use.
    std::string writablePath() const;
    void setWritablePath(std::string dir);

    // Writes `data` to `path` through a temp file in the same directory and a
    // rename, so a reader sees the old file or the new one, never half of one.
    // False (and the old file untouched) when any step fails.
    static bool writeAtomically(const std::string& path, const void* data, std::size_t size);

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    mutable std::string writable_;
};

}  // namespace sprout
