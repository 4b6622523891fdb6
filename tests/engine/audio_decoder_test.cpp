// Decoding MP3 and M4A into 44.1 kHz stereo: exact lengths (encoder padding
// removed at both ends), levels kept, and bad bytes refused without a crash.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "audio/audio_decoder.h"
#include "engine/audio_fixtures.h"
#include "support/temp_dir.h"

namespace sprout::testing {
namespace {

using audio::decodeAudio;
using audio::DecodedSound;

class AudioDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    }
    std::string make(const Tone& t) {
        EXPECT_TRUE(makeTone(dir_.path(), t)) << t.name;
        return dir_.file(t.name);
    }
    TempDir dir_;
};

// Index of the first frame whose left sample rises above a small threshold.
std::size_t onset(const DecodedSound& d) {
    std::size_t i = 0;
    while (i < d.frames() && std::abs(d.pcm[2 * i]) < 200) ++i;
    return i;
}

TEST_F(AudioDecoder, LengthMatchesDurationAndLevelIsKept) {
    struct Case {
        Tone tone;
        std::size_t frames;  // at 44.1 kHz
        double rms;          // of the left channel, full scale 1
    };
    // A sine of amplitude 1/8 has an rms of 0.0884; a mono source upmixed to
    // stereo by the encoding tool is 3 dB lower on each side.
    const Case cases[] = {
        {{"a.m4a", 441, 1.0, 1, 44100}, 44100, 0.0884},
        {{"b.m4a", 441, 1.0, 2, 44100}, 44100, 0.0625},
        {{"c.m4a", 441, 0.5, 1, 22050}, 22050, 0.0884},
        {{"d.m4a", 441, 0.25, 2, 48000}, 11025, 0.0625},
        {{"e.m4a", 300, 0.1, 1, 44100}, 4410, 0.0884},
        {{"f.mp3", 441, 1.0, 1, 44100}, 44100, 0.0884},
        {{"g.mp3", 441, 1.0, 2, 44100}, 44100, 0.0625},
        {{"h.mp3", 441, 0.5, 1, 22050}, 22050, 0.0884},
        {{"i.mp3", 441, 0.25, 2, 48000}, 11025, 0.0625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone.name);
        const DecodedSound d = decodeFile(make(c.tone));
        ASSERT_TRUE(d.ok) << d.error;
        // AAC decodes 45056 frames for a one-second file before trimming.
        EXPECT_EQ(d.frames(), c.frames);
        EXPECT_LE(onset(d), 3u) << "priming samples left at the start";
        std::vector<std::int16_t> left;
        for (std::size_t i = d.frames() / 4; i < 3 * d.frames() / 4; ++i) left.push_back(d.pcm[2 * i]);
        EXPECT_NEAR(rms(left.data(), left.size()), c.rms, c.rms * 0.1);
        // Mono is copied to both sides; a stereo encoding of one tone keeps
        // the sides equal up to coding noise.
        const int slack = c.tone.channels == 1 ? 0 : 200;
        for (std::size_t i = 0; i < d.frames(); ++i) {
            ASSERT_LE(std::abs(d.pcm[2 * i] - d.pcm[2 * i + 1]), slack) << "channels differ at frame " << i;
        }
    }
}

// A click of a few MP3 frames with no tag and no header is too short for the
// container prober to be sure of; it must still play.
TEST_F(AudioDecoder, AVeryShortBareMp3StillDecodes) {
    const DecodedSound d =
        decodeFile(make({"click.mp3", 660, 0.03, 2, 48000, "-b:a 32k -write_xing 0 -id3v2_version 0 -map_metadata -1"}));
    ASSERT_TRUE(d.ok) << d.error;
    // Without a header the encoder's delay stays in: about 0.03 s plus up to two
    // frames of padding.
    EXPECT_GE(d.frames(), 1323u);
    EXPECT_LE(d.frames(), 1323u + 2 * 1152u);
    std::vector<std::int16_t> all(d.pcm.begin(), d.pcm.end());
    EXPECT_GT(rms(all.data(), all.size()), 0.02);
}

// Sounds longer than the cap are refused whole, whether the file states its
// length (refused before decoding) or not (decoding stops at the cap); one
// just under it plays. Low rates keep the files quick to make.
TEST_F(AudioDecoder, SoundsLongerThanTheCapAreRefused) {
    const double cap = audio::kMaxSeconds;
    const struct {
        Tone tone;
        bool plays;
    } cases[] = {
        {{"under.mp3", 300, cap - 1, 1, 8000, "-b:a 16k"}, true},
        {{"over.mp3", 300, cap + 1, 1, 8000, "-b:a 16k"}, false},
        {{"over.m4a", 300, cap + 1, 1, 8000, "-b:a 16k"}, false},
        // No header that states the length: only the bit rate hints at it.
        {{"over bare.mp3", 300, cap + 1, 1, 8000, "-b:a 16k -write_xing 0"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone.name);
        const DecodedSound d = decodeFile(make(c.tone));
        EXPECT_EQ(d.ok, c.plays) << d.error;
        EXPECT_EQ(d.tooLong, !c.plays);
        if (c.plays) {
            EXPECT_NEAR(double(d.frames()) / audio::kSampleRate, c.tone.seconds, 0.1);
        } else {
            EXPECT_TRUE(d.pcm.empty());
            EXPECT_NE(d.error.find("longer than"), std::string::npos) << d.error;
        }
    }
    // A file larger than any sound of that length could be is not decoded.
    std::vector<std::uint8_t> big = readBytes(dir_.file("under.mp3"));
    big.resize(audio::kMaxFileBytes + 1, 0);
    const DecodedSound d = decodeAudio(big.data(), big.size());
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.error.find("larger than"), std::string::npos) << d.error;
}

TEST_F(AudioDecoder, BadBytesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> m4a = readBytes(make({"t.m4a", 441, 0.5, 1, 44100}));
    const std::vector<std::uint8_t> mp3 = readBytes(make({"t.mp3", 441, 0.5, 1, 44100}));
    ASSERT_GT(m4a.size(), 1000u);
    ASSERT_GT(mp3.size(), 1000u);
    std::vector<std::uint8_t> noise(4096);
    std::uint32_t x = 12345;
    for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    const char wavHeader[] = "RIFF\x24\x00\x00\x00WAVEfmt ";
    std::vector<std::uint8_t> wav(wavHeader, wavHeader + sizeof wavHeader - 1);
    wav.resize(2048, 0);
    const char pngHeader[] = "\x89PNG\r\n\x1a\n";
    std::vector<std::uint8_t> png(pngHeader, pngHeader + 8);
    png.resize(512, 7);
    // The encoder writes the index of an M4A at its end: without it nothing plays.
    std::vector<std::uint8_t> m4aHead(m4a.begin(), m4a.begin() + static_cast<long>(m4a.size() / 2));
    std::vector<std::uint8_t> m4aHeader(m4a.begin(), m4a.begin() + 40);
    std::vector<std::uint8_t> mp3Header(mp3.begin(), mp3.begin() + 4);

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}}, {"noise", noise}, {"wav", wav}, {"png", png},
        {"m4a first half", m4aHead}, {"m4a first 40 bytes", m4aHeader}, {"mp3 first 4 bytes", mp3Header},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedSound d = decodeAudio(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(d.ok);
        EXPECT_FALSE(d.error.empty());
        EXPECT_TRUE(d.pcm.empty());
    }
}

TEST_F(AudioDecoder, DamagedFramesAreSkippedAndTheRestPlays) {
    const std::vector<std::uint8_t> original = readBytes(make({"t.mp3", 441, 1.0, 1, 44100}));
    const struct {
        const char* what;
        std::size_t from, to;  // fractions of the file, in 1/8
    } cases[] = {{"middle garbled", 3, 4}, {"tail cut", 6, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = original;
        const std::size_t a = bytes.size() * c.from / 8, b = bytes.size() * c.to / 8;
        if (c.to == 8) {
            bytes.resize(a);
        } else {
            for (std::size_t i = a; i < b; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
        }
        const DecodedSound d = decodeAudio(bytes.data(), bytes.size());
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_GT(d.frames(), 44100u / 2);
        EXPECT_LE(d.frames(), 44100u + 1152u);
    }
}

}  // namespace
}  // namespace sprout::testing

namespace sprout::testing {
namespace {

// Music is decoded as it plays: read in pieces of any size, and again after a
// rewind, it gives the same samples as a whole decode; what a whole decode
// refuses, it refuses with the same reason.
TEST_F(AudioDecoder, AStreamGivesTheWholeDecodesSamplesPassAfterPass) {
    const Tone tones[] = {{"s.m4a", 441, 1.3, 2, 48000}, {"s.mp3", 300, 0.9, 1, 22050}};
    for (const Tone& t : tones) {
        SCOPED_TRACE(t.name);
        const std::vector<std::uint8_t> bytes = readBytes(make(t));
        const DecodedSound whole = decodeAudio(bytes.data(), bytes.size());
        ASSERT_TRUE(whole.ok) << whole.error;
        for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "read from the open file" : "bytes held");
        audio::StreamDecoder s;
        if (fromFile) {
            const int fd = ::open(dir_.file(t.name).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(s.open(fd, bytes.size()), "");
        } else {
            ASSERT_EQ(s.open(bytes), "");
        }
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::int16_t> got;
            std::vector<std::int16_t> block(2 * 4096);
            for (std::size_t n = 1; ; n = n * 3 % 4000 + 1) {
                const std::size_t r = s.read(block.data(), n);
                got.insert(got.end(), block.begin(), block.begin() + static_cast<long>(2 * r));
                if (r < n) break;
            }
            EXPECT_EQ(s.read(block.data(), 100), 0u) << "stays at its end";
            EXPECT_TRUE(got == whole.pcm) << "pass " << pass << ": " << got.size() / 2 << " frames of "
                                          << whole.frames();
            ASSERT_TRUE(s.rewind());
        }
        }
    }
    const std::vector<std::uint8_t> mp3 = readBytes(dir_.file("s.mp3"));
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } bad[] = {{"empty", {}}, {"mp3 first 4 bytes", {mp3.begin(), mp3.begin() + 4}}, {"text", {'h', 'i', '!', '\n'}}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        audio::StreamDecoder s;
        const std::string why = s.open(c.bytes);
        EXPECT_EQ(why, decodeAudio(c.bytes.data(), c.bytes.size()).error);
        std::int16_t out[8];
        EXPECT_EQ(s.read(out, 4), 0u);
        EXPECT_FALSE(s.rewind());
    }
}

}  // namespace
}  // namespace sprout::testing
