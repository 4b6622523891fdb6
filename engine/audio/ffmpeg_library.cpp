/*
 * Fills a table of FFmpeg function pointers once per process and hands out its address only when
 * every entry was found. Callers go through ffmpeg(), whose first call runs load(): it opens the
 * libraries and looks up each listed function, or under Emscripten takes the addresses from the
 * link. A failed load is not tried again, so the result then stays null.
 */
#include "audio/ffmpeg_library.h"

#include <mutex>
#include <string>

#include "base/log.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace sprout::audio {

namespace {

// Two steps, so that the version macro is expanded before it is quoted: a major of 7 gives "7",
// not the macro's name.
#define SPROUT_STR2(x) #x
#define SPROUT_STR(x) SPROUT_STR2(x)

#ifndef __EMSCRIPTEN__
// The sonames of the libraries whose headers the engine was built with.
struct Library {
    const char* soname;
    void* handle = nullptr;
};
Library g_avutil{"libavutil.so." SPROUT_STR(LIBAVUTIL_VERSION_MAJOR)};
Library g_swresample{"libswresample.so." SPROUT_STR(LIBSWRESAMPLE_VERSION_MAJOR)};
Library g_avcodec{"libavcodec.so." SPROUT_STR(LIBAVCODEC_VERSION_MAJOR)};
Library g_avformat{"libavformat.so." SPROUT_STR(LIBAVFORMAT_VERSION_MAJOR)};

// The handles stay open for the life of the process: FFmpeg keeps state in
// its globals (codec tables, the log level).
bool open(Library& lib, std::string& why) {
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, not at a later
    // call.
    lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) {
        const char* err = dlerror();
        why = err ? err : lib.soname;
        return false;
    }
    return true;
}
#endif

FFmpeg g_table;
const FFmpeg* g_loaded = nullptr;

void load() {
#ifdef __EMSCRIPTEN__
#define SPROUT_FFMPEG_LINK(lib, fn) g_table.fn = &::fn;
    SPROUT_FFMPEG_FUNCTIONS(SPROUT_FFMPEG_LINK)
#undef SPROUT_FFMPEG_LINK
    g_loaded = &g_table;
#else
    std::string why;
    if (!open(g_avutil, why) || !open(g_swresample, why) || !open(g_avcodec, why) || !open(g_avformat, why)) {
        logEngine("audio: FFmpeg cannot be loaded (%s); every sound plays as silence", why.c_str());
        return;
    }
    // A missing function does not stop the lookups, so each one gets logged.
    bool all = true;
#define SPROUT_FFMPEG_SYMBOL(lib, fn)                                                       \
    g_table.fn = reinterpret_cast<decltype(g_table.fn)>(dlsym(g_##lib.handle, #fn));        \
    if (!g_table.fn) {                                                                      \
        logEngine("audio: %s has no %s; every sound plays as silence", g_##lib.soname, #fn); \
        all = false;                                                                        \
    }
    SPROUT_FFMPEG_FUNCTIONS(SPROUT_FFMPEG_SYMBOL)
#undef SPROUT_FFMPEG_SYMBOL
    if (all) g_loaded = &g_table;
#endif
}

}  // namespace

const FFmpeg* ffmpeg() {
    static std::once_flag once;
    // Concurrent first callers wait here until load() returns, so g_loaded needs no lock.
    std::call_once(once, load);
    return g_loaded;
}

}  // namespace sprout::audio
