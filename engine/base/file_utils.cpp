#include "base/file_utils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "base/log.h"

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

void makeDirs(const std::string& dir) {
    std::string cur;
    for (size_t i = 0; i < dir.size(); ++i) {
        cur.push_back(dir[i]);
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) ::mkdir(cur.c_str(), 0755);
    }
}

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

// The folder part of the resolved `path`, with '/'.
std::string resolvedFolderOf(const std::string& path) {
    const std::string p = resolved(path);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

void binaryMarker() {}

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
    if (::dladdr(reinterpret_cast<void*>(&binaryMarker), &info) != 0 && info.dli_fname &&
        std::strchr(info.dli_fname, '/'))
        return resolvedFolderOf(info.dli_fname);
#endif
    return resolvedFolderOf("/proc/self/exe");
#else
    return {};
#endif
}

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
        if (rel.empty()) continue;
        const std::string dir = withSlash(rel.front() == '/' ? rel : base + rel);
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
    if (n.front() == '/') return isFile(n) ? n : std::string();
    for (const std::string& dir : searchPaths_) {
        std::string p = dir + n;
        if (isFile(p)) return p;
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> FileUtils::readPath(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> data;
    std::uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return std::nullopt;
    return data;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readAll(std::string_view name) const {
    std::string p = fullPathFor(name);
    if (p.empty()) return std::nullopt;
    return readPath(p);
}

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
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        logEngine("cannot create a temp file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    bool ok = true;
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
    if (::close(fd) != 0) ok = false;
    if (ok) ::chmod(tmp.c_str(), 0644);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logEngine("cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

}  // namespace sprout
