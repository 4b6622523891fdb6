#pragma once
// Whole-file decoding of MP3 and M4A (AAC) sounds into the one PCM format the
// audio engine plays: 44.1 kHz, interleaved stereo, signed 16-bit.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sprout::audio {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// Longest sound accepted; a longer one is refused, unplayed. Decoding holds
// the calling (rendering) thread for about 1 ms per second of sound, and the
// samples take 10 MB a minute: the cap bounds both. The game's longest sound,
// its music, lasts about a minute and a half.
constexpr int kMaxSeconds = 180;
// Largest sound file read (three minutes at 320 kbit/s are 7.2 MB).
constexpr std::size_t kMaxFileBytes = 8u * 1024u * 1024u;

struct DecodedSound {
    bool ok = false;
    std::string error;             // why decoding failed, when !ok
    std::vector<std::int16_t> pcm;  // interleaved L R L R ...
    bool tooLong = false;          // refused: longer than kMaxSeconds
    // The container states a length that the stream falls well short of: the
    // file is cut or damaged, and pcm holds only what could be decoded.
    bool cutShort = false;
    std::size_t statedFrames = 0;  // the length the container states (0: none)
    std::size_t frames() const { return pcm.size() / kChannels; }
};

// Decodes a complete MP3 or M4A file held in memory. Never throws; any other
// container or codec, bytes that decode to nothing, a sound longer than
// kMaxSeconds (refused before decoding when the container states its length)
// and samples that cannot be allocated give ok == false.
// Encoder padding at the end (AAC) is cut to the length the container states.
// `cancel`, when given, is read between packets: once it is true the decode
// stops and fails ("cancelled"), so a decode nobody waits for any more does
// not hold its thread.
DecodedSound decodeAudio(const std::uint8_t* data, std::size_t size, const std::atomic<bool>* cancel = nullptr);

// A sound decoded a piece at a time as it is read, for music too long to hold
// decoded: only the file (its bytes, or the open file) and one packet's
// samples are kept. The PCM is the same, frame for frame, as decodeAudio's, and no
// length cap applies. One thread at a time.
class StreamDecoder {
public:
    StreamDecoder();
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Takes the file's bytes and decodes its first packet. Empty on success,
    // else why it cannot play (the reasons decodeAudio gives).
    std::string open(std::vector<std::uint8_t> bytes);
    // The same, reading an open file of `size` bytes as the sound plays
    // instead of holding it; takes `fd` (closed with the decoder).
    std::string open(int fd, std::size_t size);
    // Writes up to `frames` frames to `out` and returns how many: fewer only
    // at the end of the sound (0 from then on, and after a failed open).
    // Allocates nothing of its own.
    std::size_t read(std::int16_t* out, std::size_t frames);
    // Back to the first frame, for a loop. False when the file does not open
    // again (the sound then stays at its end).
    bool rewind();

private:
    std::string start();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sprout::audio
