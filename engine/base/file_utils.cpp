/*
 * Finds asset files, reads them whole under a size cap, and saves files so that a reader meets
 * either the old contents or the new. Names go through an ordered list of search folders whose
 * first entry is worked out from an environment variable or from where the binary sits. Path reads
 * pass through one open step that checks the descriptor it has just opened, and the read loop then
 * enforces the cap again. Saving and clearing up leftovers share one temp name pattern, so a
 * change to it must be made in both. The save folder is chosen once and then remembered.
 */
#include "base/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <ctime>
#include <new>

#include "base/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// Where Resources/ sits beside the binary's folder: the installed layout
// (bin/, lib/ and share/dentist-game/Resources under one prefix), then the
// build tree's (every binary one folder below the build folder's Resources/).
#ifndef SPROUT_RESOURCE_DIRS
#define SPROUT_RESOURCE_DIRS "../share/dentist-game/Resources:../Resources"
#endif

namespace sprout {

namespace {

bool isFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates each missing level in turn: for "/a/b/" it calls mkdir on "/a/" and then "/a/b/". The i
// > 0 test skips the root. Results are ignored because levels that already exist fail with EEXIST,
// so a real failure only shows when a file is written there.
void makeDirs(const std::string& dir) {
    std::string cur;
    for (size_t i = 0; i < dir.size(); ++i) {
        cur.push_back(dir[i]);
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) ::mkdir(cur.c_str(), 0755);
    }
}

// The folder part of `path` ("." for a bare name) and the name in it.
std::string folderOf(const std::string& path) {
    // The slash stays on the folder part: "saves/a.dat" gives "saves/", and "/a.dat" gives "/"
    // rather than an empty string.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Syncs the directory holding `path` (its entries: a rename into it).
bool syncDirectoryOf(const std::string& path) {
    const std::string dir = folderOf(path);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    // Some file systems cannot sync a directory; the rename is then as
    // durable as they make it.
    if (!ok && (errno == EINVAL || errno == EROFS)) ok = true;
    // close() may change errno, and writeAtomically() prints it after a false return, so the value
    // from fsync is put back.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// An empty string stays empty, since adding a slash would turn "no folder" into the root.
std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '/') d.push_back('/');
    return d;
}

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `path` with links and ".." resolved; empty when it does not resolve.
std::string resolved(const std::string& path) {
    char buf[PATH_MAX];
    if (path.empty() || !::realpath(path.c_str(), buf)) return {};
    return buf;
}

#if defined(__linux__)
// The folder part of the resolved `path`, with '/'.
std::string resolvedFolderOf(const std::string& path) {
    const std::string p = resolved(path);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// Only its address matters: the loader is asked which loaded binary contains it, which tells a
// shared library apart from the program that loaded it.
void binaryMarker() {}
#endif

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils fu;
    return fu;
}

FileUtils::FileUtils() { searchPaths_.push_back(defaultResourcesDir()); }

std::string FileUtils::binaryDir() {
#if defined(__linux__)
    // A shared library's own path comes from the loader's record of it; the
    // main program's record has no name, and its path is /proc/self/exe.
    Dl_info info {};
#if defined(__GLIBC__)
    struct link_map* map = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&binaryMarker), &info, reinterpret_cast<void**>(&map),
                  RTLD_DL_LINKMAP) != 0 && map && map->l_name && map->l_name[0] != '\0')
        return resolvedFolderOf(map->l_name);
#else
    // A name without a slash carries no folder, so that case falls through to /proc/self/exe.
    if (::dladdr(reinterpret_cast<void*>(&binaryMarker), &info) != 0 && info.dli_fname &&
        std::strchr(info.dli_fname, '/'))
        return resolvedFolderOf(info.dli_fname);
#endif
    return resolvedFolderOf("/proc/self/exe");
#else
    return {};
#endif
}

// Tries the listed folders in order and takes the first that exists. With the binary in
// /opt/g/bin/, the entry "../Resources" is tested as /opt/g/bin/../Resources/ and returned as
// /opt/g/Resources/.
std::string FileUtils::defaultResourcesDir() {
    const char* env = std::getenv("SPROUT_RESOURCES");
    if (env && *env) return withSlash(env);
    const std::string base = binaryDir();
    // Without a known binary (the browser's preloaded file system) the folder is
    // named from the working directory.
    if (base.empty()) return "Resources/";
    std::string first;
    std::string_view list = SPROUT_RESOURCE_DIRS;
    while (!list.empty()) {
        const size_t colon = list.find(':');
        const std::string rel(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        // Empty entries, as in "a::b", are skipped; rel.front() below needs at least one
        // character.
        if (rel.empty()) continue;
        const std::string dir = withSlash(rel.front() == '/' ? rel : base + rel);
        // realpath drops the trailing slash, so it is added again; fullPathFor() joins folder and
        // name without a separator of its own.
        if (isDir(dir)) return withSlash(resolved(dir));
        if (first.empty()) first = dir;
    }
    logEngine("no Resources folder found beside %s (looked for %s); set SPROUT_RESOURCES",
              base.c_str(), SPROUT_RESOURCE_DIRS);
    return first.empty() ? std::string("Resources/") : first;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& p : paths) searchPaths_.push_back(withSlash(std::move(p)));
}

std::string FileUtils::fullPathFor(std::string_view name) const {
    if (name.empty()) return {};
    std::string n(name);
    // An absolute name bypasses the search folders entirely.
    if (n.front() == '/') return isFile(n) ? n : std::string();
    for (const std::string& dir : searchPaths_) {
        std::string p = dir + n;
        if (isFile(p)) return p;
    }
    return {};
}

namespace {

// Returns string literals, so FileRead can keep the bare pointer without owning anything.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

// maxBytes should be the cap that was passed to the read, because FileRead does not store it.
std::string FileUtils::FileRead::why(std::size_t maxBytes) const {
    switch (status) {
        case ReadStatus::Ok: return "read";
        case ReadStatus::Missing: return "missing";
        case ReadStatus::Link: return "a symbolic link (not followed)";
        case ReadStatus::NotRegular: return kind ? kind : "not a regular file";
        case ReadStatus::TooLarge: return "larger than " + std::to_string(maxBytes) + " bytes";
        case ReadStatus::NoMemory: return "too large to hold in memory";
        case ReadStatus::Unreadable: return std::strerror(error);
    }
    return "unreadable";
}

FileUtils::FileRead FileUtils::openFile(const std::string& path, std::size_t maxBytes, int& fd, Links links) {
    FileRead r;
    fd = -1;
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang before fstat could
    // refuse it. O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    const int f = ::open(path.c_str(), flags);
    if (f < 0) {
        r.error = errno;
        // ELOOP means a refused link only when O_NOFOLLOW was set; when links are followed it
        // means too many links in the path, which counts as Unreadable. ENXIO is what opening a
        // socket file reports.
        r.status = r.error == ENOENT || r.error == ENOTDIR ? ReadStatus::Missing
                   : r.error == ELOOP && links == Links::Refuse ? ReadStatus::Link
                   : r.error == ENXIO || r.error == ENODEV ? ReadStatus::NotRegular
                                                            : ReadStatus::Unreadable;
        return r;
    }
    // The checks use the open descriptor rather than the path, so they describe the very file that
    // will be read even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(f, &st) != 0) {
        r.error = errno;
        r.status = ReadStatus::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        r.status = ReadStatus::NotRegular;
        r.kind = kindOf(st.st_mode);
    } else if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        // The negative test comes first because the cast would turn a negative size into a huge
        // one. A size equal to maxBytes is accepted.
        r.status = ReadStatus::TooLarge;
    } else {
        r.status = ReadStatus::Ok;
        r.size = static_cast<std::uint64_t>(st.st_size);
        fd = f;
        return r;
    }
    ::close(f);
    return r;
}

// Uses the size seen at opening only as a first guess for the buffer, then reads until end of
// file.
FileUtils::FileRead FileUtils::readFile(const std::string& path, std::size_t maxBytes, Links links) {
    int fd = -1;
    FileRead r = openFile(path, maxBytes, fd, links);
    if (!r.ok()) return r;
    try {
        r.bytes.resize(static_cast<std::size_t>(r.size));
        std::size_t have = 0;
        // The file may grow while it is read: one byte past the cap is
        // enough to know it is too large.
        for (;;) {
            // A full buffer does not prove the end was reached. With a cap of 100000 and a file of
            // 100000 bytes, the buffer grows to 100001 and the next read returns 0, so the result
            // is Ok; if it returns 1 instead, the next pass reports TooLarge.
            if (have == r.bytes.size()) {
                if (have > maxBytes) {
                    r.status = ReadStatus::TooLarge;
                    break;
                }
                r.bytes.resize(std::min(maxBytes + 1, have + 65536));
            }
            const ssize_t n = ::read(fd, r.bytes.data() + have, r.bytes.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.error = errno;
                r.status = ReadStatus::Unreadable;
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        // Cuts off the unused tail left by the last growth, or by a file that shrank after it was
        // opened.
        r.bytes.resize(have);
    } catch (const std::bad_alloc&) {
        // Caught here rather than passed on, so that the descriptor below is still closed.
        r.status = ReadStatus::NoMemory;
    }
    ::close(fd);
    if (!r.ok()) {
        // A failed read hands back no partial data, and its memory is released at once.
        r.bytes.clear();
        r.bytes.shrink_to_fit();
    }
    return r;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readPath(const std::string& path, std::size_t maxBytes) {
    FileRead r = readFile(path, maxBytes);
    if (!r.ok()) return std::nullopt;
    // The move is needed: a member of a local is not moved implicitly on return, so the whole
    // buffer would be copied.
    return std::move(r.bytes);
}

std::optional<std::vector<std::uint8_t>> FileUtils::readAll(std::string_view name) const {
    std::string p = fullPathFor(name);
    if (p.empty()) return std::nullopt;
    return readPath(p);
}

// The first call settles the folder and stores it in the mutable writable_; later changes to the
// environment have no effect, while setWritablePath() replaces it. Variables that are set but
// empty count as unset.
std::string FileUtils::writablePath() const {
    if (writable_.empty()) {
        const char* env = std::getenv("SPROUT_WRITABLE_DIR");
        if (env && *env) {
            writable_ = withSlash(env);
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            writable_ = withSlash(std::string(xdg) + "/dentist-game");
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            writable_ = withSlash(std::string(home) + "/.local/share/dentist-game");
        } else {
            writable_ = "/tmp/dentist-game/";
        }
        makeDirs(writable_);
    }
    return writable_;
}

void FileUtils::setWritablePath(std::string dir) {
    writable_ = withSlash(std::move(dir));
    makeDirs(writable_);
}

bool FileUtils::writeAtomically(const std::string& path, const void* data, std::size_t size) {
    // The temp file sits beside the target because rename cannot cross file systems.
    // removeStaleTemps() looks for this exact suffix.
    std::string tmp = path + ".tmp-XXXXXX";
    // mkstemp overwrites the six X characters in place, so tmp holds the real name from here on.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        logEngine("cannot create a temp file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    bool ok = true;
    // write may take only part of the data: with 10 bytes and a return of 6, p moves on by 6 and 4
    // remain. A size of 0 skips the loop and produces an empty file.
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // close can report a write error that had not surfaced earlier, so its result decides whether
    // the rename happens.
    if (::close(fd) != 0) ok = false;
    // mkstemp creates the file with mode 0600; the mode is widened before the rename so the final
    // name does not first appear with the narrow one.
    if (ok) ::chmod(tmp.c_str(), 0644);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logEngine("cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename lives in the directory: sync it too, or a power cut can
    // still bring back the old entry (or none).
    if (!syncDirectoryOf(path)) logEngine("saved %s, but its folder could not be synced: %s", path.c_str(), std::strerror(errno));
#ifdef __EMSCRIPTEN__
    // In a browser page the files live in memory: the page saves what changed
    // to IndexedDB, in one transaction, after the rename above.
    EM_ASM({ if (Module.sproutFilesWritten) Module.sproutFilesWritten(); });
#endif
    return true;
}

int FileUtils::removeStaleTemps(const std::string& path, int minAgeSeconds) {
    const std::string prefix = nameOf(path) + ".tmp-";
    DIR* d = ::opendir(folderOf(path).c_str());
    if (!d) return 0;
    // Checks and removals go through this descriptor, so they stay in the folder being listed even
    // if its path is renamed. It belongs to d and is closed along with it.
    const int dfd = ::dirfd(d);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        // For "save.dat" the prefix is "save.dat.tmp-", 13 characters, so only names of exactly 19
        // go further.
        const std::string name = e->d_name;
        // mkstemp's six characters: letters and digits only.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        struct stat st {};
        if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const double age = std::difftime(now, st.st_mtime);
        // With a minimum of 60, ages from -59 to 59 are kept. A file dated 100 seconds ahead is
        // removed, so a clock that was set back does not preserve leftovers until it catches up.
        if (age < minAgeSeconds && age > -minAgeSeconds) continue;  // a writer may still be at it
        if (::unlinkat(dfd, name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(d);
    if (removed > 0) logEngine("removed %d leftover temp file(s) of %s", removed, path.c_str());
    return removed;
}

}  // namespace sprout
