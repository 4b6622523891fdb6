// The calls a frame makes (update, starting a known effect, pause, resume,
// volume) allocate nothing once their sounds are decoded. Counts every
// operator new of the process, so it lives in a program of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "director/engine.h"
#include "engine/audio_fixtures.h"
#include "support/temp_dir.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

namespace {
void* counted(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so the compiler does not pair the free() with the operator new
// it cannot see through.
__attribute__((noinline)) void uncounted(void* p) noexcept { std::free(p); }
}  // namespace

// Every form the libraries may call, so none of them mixes with another allocator.
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace sprout::testing {
namespace {

class Counting {
public:
    Counting() {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() { g_counting = false; }
    long count() const { return g_allocations.load(); }
};

TEST(AudioAllocations, SteadyStateCallsAllocateNothing) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    // Names longer than a short-string buffer, so a copy of one would show.
    const Tone loop{"cavity soumd for teeth.m4a", 441, 0.2, 1, 44100};
    const Tone shot{"GERMS_KILLING_FOR_DENT.mp3", 882, 0.02, 1, 44100};
    ASSERT_TRUE(makeTone(dir.path(), loop));
    ASSERT_TRUE(makeTone(dir.path(), shot));
    const auto saved = FileUtils::instance().searchPaths();
    FileUtils::instance().setSearchPaths({dir.path()});
    const Engine engine;  // ends its audio engine (and the device) with the test
    AudioEngine::selectBackend("loopback");
    AudioEngine& a = AudioEngine::instance();
    std::vector<float> out(1024 * 2);

    std::vector<unsigned> ids;
    for (int i = 0; i < 16; ++i) ids.push_back(a.playEffect(loop.name, true));
    a.playBackgroundMusic(loop.name, true);
    a.preloadEffect(shot.name);
    a.finishDecodes();  // the decoding thread's own allocations are not the frame's
    a.renderLoopback(out.data(), 1024);
    a.update();

    const struct {
        const char* what;
        void (*frame)(AudioEngine&, const std::vector<unsigned>&, const char*);
    } steps[] = {
        {"update", [](AudioEngine& e, const std::vector<unsigned>&, const char*) { e.update(); }},
        {"one-shot that ends", [](AudioEngine& e, const std::vector<unsigned>&, const char* f) {
             e.playEffect(f);
             float buf[2 * 1024];
             e.renderLoopback(buf, 1024);
             e.update();
         }},
        {"pause and resume", [](AudioEngine& e, const std::vector<unsigned>& ids, const char*) {
             e.pauseEffect(ids[3]);
             e.resumeEffect(ids[3]);
             e.resumeEffect(ids[4]);
             e.pauseAllEffects();
             e.resumeAllEffects();
             e.pauseBackgroundMusic();
             e.resumeBackgroundMusic();
         }},
        {"volumes", [](AudioEngine& e, const std::vector<unsigned>&, const char*) {
             e.setEffectsVolume(0.f);
             e.setEffectsVolume(5.f);
             e.setBackgroundMusicVolume(0.3f);
         }},
        {"start and stop", [](AudioEngine& e, const std::vector<unsigned>&, const char* f) {
             e.stopEffect(e.playEffect(f, true));
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        long allocations = 0;
        {
            Counting c;
            for (int frame = 0; frame < 50; ++frame) s.frame(a, ids, shot.name.c_str());
            allocations = c.count();
        }
        EXPECT_EQ(allocations, 0);
    }
    EXPECT_EQ(a.activeVoices(), 16);
    FileUtils::instance().setSearchPaths(saved);
}

}  // namespace
}  // namespace sprout::testing
