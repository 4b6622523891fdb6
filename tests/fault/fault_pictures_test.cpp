// Pictures that ask for more than the game can hold, drawn with GL on the
// real game's tour: one wider than the renderer takes, one past the budget of
// decoded pictures (both refused from their header, before decoding), and an
// all-zero 8192 x 8192 picture (a 1 KB file that decodes to 256 MB) in place
// of the home screen's pipe under an address-space limit, in a child process
// of its own. Each names the picture in the log and the game plays on.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"
#include "audio/audio_engine.h"
#include "fault_support.h"
#include "platform/gl_view.h"
#include "render/texture.h"

extern char** environ;

namespace {

// An all-black grey picture of one bit a pixel: a tiny file whatever its size.
void writeBlackPng(const std::string& path, std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
    };
    auto chunk = [&be32](std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
        be32(out, static_cast<std::uint32_t>(body.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        be32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, deflate, no filter, not interlaced
    chunk(png, "IHDR", ihdr);
    const std::vector<std::uint8_t> rows(static_cast<std::size_t>(height) * (1 + (width + 7) / 8), 0);
    uLongf packed = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> idat(packed);
    ASSERT_EQ(compress2(idat.data(), &packed, rows.data(), static_cast<uLong>(rows.size()), 9), Z_OK);
    idat.resize(packed);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                 static_cast<std::streamsize>(png.size()));
}

std::unique_ptr<sprout::GlView> headlessGl() {
    sprout::GlView::Options g;
    g.headless = true;
    return sprout::GlView::create(g);
}

// The tour with GL, over `dir`, up to a little after the log names pipe.png.
fault::Tour tourToThePipe(const std::string& dir, sprout::GlView& gl, std::function<std::string()> check = {}) {
    monkey::Options o = fault::tourOptions();
    o.searchPaths = {dir};
    o.renderer = &gl.renderer();
    o.extraCheck = std::move(check);
    return fault::runTour(o, "pipe.png");
}

TEST(Pictures, WiderThanTheRendererTakesIsRefusedFromItsHeader) {
    std::unique_ptr<sprout::GlView> gl = headlessGl();
    if (!gl) GTEST_SKIP() << "no GL context here";
    const fault::ResourcesCopy copy;
    const int limit = sprout::Texture2D::maxSide();
    writeBlackPng(copy.file("pipe.png"), static_cast<std::uint32_t>(limit) + 1, 1);
    const fault::Tour t = tourToThePipe(copy.dir(), *gl);
    EXPECT_TRUE(t.result.ok) << monkey::report(t.result);
    EXPECT_NE(t.log.find("picture \"pipe.png\" is " + std::to_string(limit + 1) + "x1, larger than the renderer's limit"),
              std::string::npos)
        << t.log;
}

TEST(Pictures, OnePastTheDecodedBudgetIsRefusedBeforeDecoding) {
    std::unique_ptr<sprout::GlView> gl = headlessGl();
    if (!gl) GTEST_SKIP() << "no GL context here";
    const fault::ResourcesCopy copy;
    writeBlackPng(copy.file("pipe.png"), 4096, 4096);  // 64 MB decoded
    // A budget the first screens fit in, the pipe on top of them does not.
    constexpr std::size_t kBudget = 48u << 20;
    sprout::Texture2D::setDecodedBudget(kBudget);
    std::size_t peak = 0;
    const fault::Tour t = tourToThePipe(copy.dir(), *gl, [&peak]() -> std::string {
        peak = std::max(peak, sprout::Texture2D::decodedBytes());
        return "";
    });
    sprout::Texture2D::setDecodedBudget(sprout::Texture2D::kDefaultDecodedBudget);
    EXPECT_TRUE(t.result.ok) << monkey::report(t.result);
    EXPECT_NE(t.log.find("picture \"pipe.png\" (4096x4096) would take the decoded pictures past their budget"),
              std::string::npos)
        << t.log;
    EXPECT_LE(peak, kBudget);
    EXPECT_GT(peak, 0u) << "nothing was decoded at all";
}

// ---------------------------------------------------------------- under an address-space limit

constexpr const char* kChildEnv = "FAULT_PICTURES_CHILD_DIR";
// Room for the address space beyond what the process holds once GL is up:
// plenty for the first screens, less than the bomb's 256 MB of pixels.
constexpr rlim_t kHeadroom = 192u << 20;

long vmSizeKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmSize:", 0) == 0) return std::atol(line.c_str() + 7);
    return -1;
}

// The child's part: the tour over the damaged copy, with the address space
// capped a little above what it holds.
void playUnderTheLimit(const std::string& dir) {
    std::unique_ptr<sprout::GlView> gl = headlessGl();
    ASSERT_TRUE(gl) << "the parent had GL";
    // What the process maps for its sounds (FFmpeg's libraries, opened with
    // the first decode, and the audio engine's thread) counts as held, as GL
    // does: the headroom is the pictures'.
    sprout::audio::decodeAudio(nullptr, 0);  // opens FFmpeg first, whatever it is given
    sprout::AudioEngine::instance().backendName();
    const long kb = vmSizeKb();
    ASSERT_GT(kb, 0);
    const rlimit lim{static_cast<rlim_t>(kb) * 1024 + kHeadroom, static_cast<rlim_t>(kb) * 1024 + kHeadroom};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lim), 0);
    const fault::Tour t = tourToThePipe(dir, *gl);
    EXPECT_TRUE(t.result.ok) << monkey::report(t.result);
    EXPECT_NE(t.log.find("pipe.png: no memory for 8192x8192 pixels"), std::string::npos) << t.log;
}

TEST(Pictures, ABombUnderAnAddressSpaceLimitIsSkippedAndTheGamePlaysOn) {
    if (const char* dir = std::getenv(kChildEnv)) {
        playUnderTheLimit(dir);
        return;
    }
    if (!headlessGl()) GTEST_SKIP() << "no GL context here";
    const fault::ResourcesCopy copy;
    writeBlackPng(copy.file("pipe.png"), 8192, 8192);

    // The same program again, alone, in a process of its own. Under the
    // address sanitizer a failed allocation must come back as null rather
    // than end the process, and freed blocks are not hoarded.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":allocator_may_return_null=1:quarantine_size_mb=8");
    env.push_back(std::string(kChildEnv) + "=" + copy.dir());
    const std::string out = copy.file("child.log");
    std::vector<std::string> args = {"/proc/self/exe",
                                     "--gtest_filter=Pictures.ABombUnderAnAddressSpaceLimitIsSkippedAndTheGamePlaysOn"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&io, 1, 2);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&io);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::ifstream in(out);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status << "\n" << log;
    EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
}

}  // namespace
