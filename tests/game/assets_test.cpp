// Every asset the game loads by name is built into Resources/, listed in its manifest and
// sound as a file. The first tests prove the checks catch broken files; the last ones run
// them over the real Resources/ and list every asset that is missing or broken.
#include "assets_check.h"

#include "base/file_utils.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#if !defined(SPROUT_ASSET_NAMES)
#error "assets.cmake defines SPROUT_ASSET_NAMES"
#endif

namespace sprout::testing::assets {
namespace {

void write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a check opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Encodes a flat RGBA picture of the given size in memory, so the tests need no picture files of
// their own. The result is empty when libspng gives no buffer.
std::string png_bytes(uint32_t width, uint32_t height) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // Has to be set before encoding: it makes libspng keep the output in a buffer of its own,
    // which is fetched below.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx, &ihdr);
    // Four bytes a pixel, so 5x3 takes 60. Widening to size_t first keeps the product from
    // wrapping at 32 bits.
    std::vector<unsigned char> pixels(size_t(width) * height * 4, 0x80);
    spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t size = 0;
    int err = 0;
    // The caller takes over this buffer, hence the std::free after the copy.
    void* buf = spng_get_png_buffer(ctx, &size, &err);
    std::string out = buf ? std::string(static_cast<char*>(buf), size) : std::string();
    std::free(buf);
    spng_ctx_free(ctx);
    return out;
}

// A valid 16-bit mono WAV file: a sound, but not MP3 nor AAC.
std::string wav_bytes() {
    // WAV numbers are little-endian: u32(44100), which is 0xAC44, gives the bytes 44 AC 00 00. The
    // braces build the string from single chars, so zero bytes are kept.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // 4410 samples at 44100 Hz last 0.1 s and take 8820 bytes. The RIFF size is then 36 + 8820 =
    // 8856, where 36 covers "WAVE" (4), the format chunk (24) and the data chunk's header (8).
    const uint32_t samples = 4410, data = samples * 2;
    return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(44100) +
           u32(88200) + u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

// `max` is a whole XML element, so a caller can change its type as well as its value. `texture`
// goes in unescaped and must hold no XML special characters.
std::string plist_text(const std::string& texture, const std::string& max = "<real>40</real>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key>" + max +
           "<key>particleLifespan</key><real>1</real>"
           "<key>textureFileName</key><string>" + texture + "</string></dict></plist>\n";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(AssetChecks, PngSizeAndIntegrity) {
    TempDir dir;
    const std::string good = png_bytes(5, 3);
    ASSERT_FALSE(good.empty());
    write(dir.file("good.png"), good);
    // The last 20 bytes are the 12-byte end chunk and 8 bytes before it. The header stays whole,
    // so the size check passes and the failure comes from decoding.
    write(dir.file("cut.png"), good.substr(0, good.size() - 20));
    write(dir.file("text.png"), "not a picture at all");
    struct Case { const char* file; int w, h; const char* reason; };
    const Case cases[] = {
        {"good.png", 5, 3, ""},
        {"good.png", 3, 5, "is 5x3, the manifest says 3x5"},
        {"cut.png", 5, 3, "does not decode"},
        {"text.png", 5, 3, "is not a PNG"},
        {"absent.png", 5, 3, "cannot be read"},
    };
    for (const Case& c : cases) {
        const std::string got = check_png(dir.file(c.file), c.w, c.h);
        // An empty reason means the file must pass. It needs its own branch because contains()
        // finds an empty string in any text.
        if (*c.reason == '\0') {
            EXPECT_EQ(got, "") << c.file;
        } else {
            EXPECT_TRUE(contains(got, c.reason)) << c.file << ": got \"" << got << "\"";
        }
    }
}

TEST(AssetChecks, SoundsMustBeTheCodecTheirNameSays) {
    TempDir dir;
    // FFmpeg recognises the WAV by its content despite the name, so this file gets as far as the
    // codec comparison.
    write(dir.file("pcm.mp3"), wav_bytes());
    write(dir.file("noise.m4a"), std::string(2000, 'x'));
    write(dir.file("empty.mp3"), "");
    EXPECT_TRUE(contains(check_sound(dir.file("pcm.mp3")), "its name promises mp3"))
        << check_sound(dir.file("pcm.mp3"));
    // Which step turns these files down is up to FFmpeg, so any non-empty reason will do.
    EXPECT_NE(check_sound(dir.file("noise.m4a")), "");
    EXPECT_NE(check_sound(dir.file("empty.mp3")), "");
    EXPECT_NE(check_sound(dir.file("absent.mp3")), "");
}

TEST(AssetChecks, ParticleFilesParseAndFindTheirTexture) {
    TempDir dir;
    write(dir.file("star.png"), png_bytes(4, 4));
    write(dir.file("good.plist"), plist_text("star.png"));
    write(dir.file("lost.plist"), plist_text("moon.png"));
    // The count is tested before the texture, so the reason here is about maxParticles.
    write(dir.file("none.plist"), plist_text("", "<real>0</real>"));
    write(dir.file("broken.plist"), "<plist><dict><key>maxParticles</key>");
    write(dir.file("array.plist"),
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    struct Case { const char* file; const char* reason; };
    const Case cases[] = {
        {"good.plist", ""},
        {"lost.plist", "\"moon.png\", which is not in Resources/"},
        {"none.plist", "no positive maxParticles"},
        {"broken.plist", "is not a property list"},
        {"array.plist", "is not a dictionary"},
    };
    for (const Case& c : cases) {
        // The temporary folder also stands in for Resources/, which is why star.png is found and
        // moon.png is not.
        const std::string got = check_particle(dir.file(c.file), dir.path());
        if (*c.reason == '\0') {
            EXPECT_EQ(got, "") << c.file;
        } else {
            EXPECT_TRUE(contains(got, c.reason)) << c.file << ": got \"" << got << "\"";
        }
    }
}

TEST(AssetChecks, ManifestRowsAndTheWholeCheckOfOneAsset) {
    TempDir dir;
    write(dir.file("manifest.tsv"),
          "name\tkind\twidth\theight\trole\n"
          "a.png\tpicture\t5\t3\ta picture\n"
          "b.png\tsound\t0\t0\tlisted with the wrong kind\n"
          "c.png\tpicture\twide\t3\tbroken row\n");
    write(dir.file("a.png"), png_bytes(5, 3));
    write(dir.file("b.png"), png_bytes(5, 3));
    write(dir.file("d.png"), png_bytes(5, 3));
    std::vector<std::string> errors;
    const Manifest manifest = read_manifest(dir.file("manifest.tsv"), errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(contains(errors[0], "line 4")) << errors[0];
    EXPECT_EQ(manifest.size(), 2u);

    EXPECT_EQ(check_asset(dir.path(), "a.png", manifest), "");
    EXPECT_TRUE(contains(check_asset(dir.path(), "b.png", manifest), "listed as a sound"));
    EXPECT_TRUE(contains(check_asset(dir.path(), "d.png", manifest), "not listed in manifest"));
    // e.png is neither on disk nor listed, and a.gif is absent as well: these two pin down the
    // order of the steps in check_asset.
    EXPECT_TRUE(contains(check_asset(dir.path(), "e.png", manifest), "missing from Resources"));
    EXPECT_TRUE(contains(check_asset(dir.path(), "a.gif", manifest), "no known extension"));
}

// ---- the real Resources/ ------------------------------------------------------------

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder the game itself would use: $SPROUT_RESOURCES, else the build's.
        dir = sprout::FileUtils::defaultResourcesDir();
        std::string error;
        names = read_name_list(SPROUT_ASSET_NAMES, error);
        // Without the names the loops below would have nothing to check and would pass, so this
        // failure is fatal. Bad manifest rows are not: the test goes on and lists the assets too.
        ASSERT_TRUE(error.empty()) << error;
        std::vector<std::string> errors;
        manifest = read_manifest(dir + "/manifest.tsv", errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
    }

    // Runs `check_asset` on every listed name of `kind` ("" for all) and reports each
    // failure with its name, all in one message.
    void check_all(const std::string& kind) {
        std::string report;
        int bad = 0, total = 0;
        for (const std::string& name : names) {
            // Names of another kind are left out of `total` as well, so the message counts "bad of
            // total" within one kind.
            if (!kind.empty() && kind_of(name) != kind) continue;
            ++total;
            const std::string why = check_asset(dir, name, manifest);
            if (!why.empty()) {
                ++bad;
                report += "\n  \"" + name + "\" " + why;
            }
        }
        EXPECT_EQ(bad, 0) << bad << " of " << total << (kind.empty() ? "" : " " + kind)
                          << " assets the game loads are missing or broken in " << dir << ":"
                          << report;
    }

    // Filled afresh by SetUp before each test; the tests only read them.
    std::string dir;
    std::vector<std::string> names;
    Manifest manifest;
};

TEST_F(Resources, TheNameListIsWellFormed) {
    std::set<std::string> seen;
    for (const std::string& name : names) {
        // insert() reports false in `second` for a name already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(seen.insert(name).second) << "listed twice: " << name;
        EXPECT_NE(kind_of(name), "") << "unknown kind of asset: " << name;
    }
    // The length of the list is fixed here, so adding or removing a name means changing this
    // number too.
    EXPECT_EQ(names.size(), 298u);
}

TEST_F(Resources, EveryPictureIsMadeAtItsListedSize) { check_all("picture"); }

// Dense screens load the sharp set: every picture again in 2x/ at exactly twice
// its pixels, so that at a content scale of 2 it covers the same points.
TEST_F(Resources, EveryPictureHasASharpTwinAtTwiceItsSize) {
    std::string report;
    int bad = 0;
    for (const std::string& name : names) {
        if (kind_of(name) != "picture") continue;
        const std::string twin = "2x/" + name;
        // The twin needs a manifest row of its own under "2x/", and this call compares the file
        // with that row. The rows are then compared with each other: a 64x32 picture needs a twin
        // listed as 128x64.
        std::string why = check_asset(dir, twin, manifest);
        const auto one = manifest.find(name), two = manifest.find(twin);
        // If the plain picture has no row there is nothing to double, so the comparison is
        // skipped; the test of listed sizes above reports that picture.
        if (why.empty() && one != manifest.end() && two != manifest.end() &&
            (two->second.width != 2 * one->second.width || two->second.height != 2 * one->second.height))
            why = "is " + std::to_string(two->second.width) + "x" + std::to_string(two->second.height) +
                  ", not twice " + std::to_string(one->second.width) + "x" + std::to_string(one->second.height);
        if (!why.empty()) {
            ++bad;
            report += "\n  \"" + twin + "\" " + why;
        }
    }
    EXPECT_EQ(bad, 0) << bad << " sharp pictures are missing or wrong in " << dir << ":" << report;
}
TEST_F(Resources, EverySoundIsMadeAndDecodes) { check_all("sound"); }
TEST_F(Resources, EveryParticleFileIsMadeAndFindsItsTexture) { check_all("particle"); }

}  // namespace
}  // namespace sprout::testing::assets
