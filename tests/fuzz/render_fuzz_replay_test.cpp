// Runs every corpus file of the render fuzz targets, and cut and bit-flipped
// copies of each, through the targets: none may crash, leak or misbehave.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_utils.h"
#include "base/ref.h"
#include "render_fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

void replay(const char* folder, int (*target)(const std::uint8_t*, std::size_t)) {
    const fs::path dir = fs::path(SPROUT_FUZZ_CORPUS) / folder;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        auto data = sprout::FileUtils::readPath(entry.path().string());
        ASSERT_TRUE(data.has_value());
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const std::vector<std::uint8_t>& d = *data;
        target(d.data(), d.size());
        // Every cut of the first bytes, then a sweep of single bit flips.
        const std::size_t cuts = std::min<std::size_t>(d.size(), 300);
        for (std::size_t n = 0; n < cuts; ++n) target(d.data(), n);
        for (std::size_t n = 300; n < d.size(); n += 97) target(d.data(), n);
        std::vector<std::uint8_t> m = d;
        for (std::size_t i = 0; i < m.size(); i += 1 + m.size() / 400) {
            m[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
            target(m.data(), m.size());
            m[i] = d[i];
        }
        sprout::ReleasePool::instance().drain();
    }
    EXPECT_GT(files, 2);
}

TEST(RenderFuzzReplay, PngCorpus) { replay("png", &sprout::fuzz::pngOne); }
TEST(RenderFuzzReplay, ParticleCorpus) { replay("plist", &sprout::fuzz::plistOne); }

}  // namespace
