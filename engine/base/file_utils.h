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

    // Files read whole are capped: nothing the game reads comes near this.
    static constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

    // How a whole-file read ended.
    enum class ReadStatus {
        Ok,
        Missing,     // no such file
        Link,        // a symbolic link, and links were not to be followed
        NotRegular,  // a folder, named pipe, device or socket: never read
        TooLarge,    // more than the cap
        NoMemory,    // the bytes could not be held
        Unreadable,  // any other error (errno in `error`)
    };
    enum class Links { Follow, Refuse };
    struct FileRead {
        ReadStatus status = ReadStatus::Missing;
        std::vector<std::uint8_t> bytes;
        int error = 0;               // errno for Unreadable
        const char* kind = nullptr;  // for NotRegular: "a named pipe", "a folder", ...
        std::uint64_t size = 0;      // the file's size when it was opened
        bool ok() const { return status == ReadStatus::Ok; }
        // A few words for log lines ("a named pipe", "larger than 1048576 bytes").
        std::string why(std::size_t maxBytes) const;
    };
    // Reads a regular file whole, never blocking: the file is opened
    // non-blocking (a named pipe or device answers at once and is refused after
    // fstat), without following a final symbolic link when `links` is Refuse,
    // and read only up to `maxBytes`.
    static FileRead readFile(const std::string& path, std::size_t maxBytes, Links links = Links::Follow);
    // Opens a file as readFile() does (the same checks and statuses) without
    // reading it, for a reader that takes it a piece at a time: on Ok, `fd`
    // is the open file (the caller closes it) and `size` its size; otherwise
    // `fd` is -1.
    static FileRead openFile(const std::string& path, std::size_t maxBytes, int& fd, Links links = Links::Follow);

    // Whole file contents, or nothing when missing, unreadable, not a regular
    // file or larger than `maxBytes`.
    std::optional<std::vector<std::uint8_t>> readAll(std::string_view name) const;
    static std::optional<std::vector<std::uint8_t>> readPath(const std::string& path,
                                                             std::size_t maxBytes = kMaxReadBytes);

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
    // The file is synced before the rename and its directory after it, so a
    // save that returned true survives a power cut.
    // False (and the old file untouched) when any step fails.
    static bool writeAtomically(const std::string& path, const void* data, std::size_t size);

    // Removes what interrupted writeAtomically() calls for `path` left behind:
    // regular files named exactly `path` + ".tmp-" + six characters, last
    // changed at least `minAgeSeconds` ago (a live writer's temp is younger).
    // Links, folders and every other name are left alone. Returns how many
    // were removed.
    static int removeStaleTemps(const std::string& path, int minAgeSeconds = kStaleTempSeconds);
    static constexpr int kStaleTempSeconds = 60;

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    mutable std::string writable_;
};

}  // namespace sprout
