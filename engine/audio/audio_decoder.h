#pragma once
// Whole-file decoding of MP3 and M4A (AAC) sounds into the one PCM format the
// audio engine plays: 44.1 kHz, interleaved stereo, signed 16-bit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sprout::audio {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// Longest sound decoded; the rest of a longer (or hostile) file is dropped.
constexpr int kMaxSeconds = 15 * 60;

struct DecodedSound {
    bool ok = false;
    std::string error;             // why decoding failed, when !ok
    std::vector<std::int16_t> pcm;  // interleaved L R L R ...
    bool truncated = false;        // longer than kMaxSeconds
    // The container states a length that the stream falls well short of: the
    // file is cut or damaged, and pcm holds only what could be decoded.
    bool cutShort = false;
    std::size_t statedFrames = 0;  // the length the container states (0: none)
    std::size_t frames() const { return pcm.size() / kChannels; }
};

// Decodes a complete MP3 or M4A file held in memory. Never throws; any other
// container or codec, or bytes that decode to nothing, give ok == false.
// Encoder padding at the end (AAC) is cut to the length the container states.
DecodedSound decodeAudio(const std::uint8_t* data, std::size_t size);

}  // namespace sprout::audio
