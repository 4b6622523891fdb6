#pragma once
// Tiny sounds made at test time with the ffmpeg command-line tool, and helpers
// to compare what the engine renders with what the decoder produced.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"

namespace sprout::testing {

inline bool haveFfmpeg() {
    static const bool have = std::system("ffmpeg -version >/dev/null 2>&1") == 0;
    return have;
}

struct Tone {
    std::string name;  // file name; the extension picks the codec (.mp3 or .m4a)
    int hz = 441;
    double seconds = 0.5;
    int channels = 1;
    int rate = 44100;
    std::string extra = "";  // more encoder options
};

// Encodes a sine tone (amplitude 1/8) into dir/name. False when ffmpeg fails.
inline bool makeTone(const std::string& dir, const Tone& t) {
    const bool m4a = t.name.size() > 4 && t.name.compare(t.name.size() - 4, 4, ".m4a") == 0;
    char cmd[1024];
    std::snprintf(cmd, sizeof cmd,
                  "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'sine=frequency=%d:sample_rate=%d:duration=%g' "
                  "-ac %d -c:a %s -b:a 128k %s '%s/%s'",
                  t.hz, t.rate, t.seconds, t.channels, m4a ? "aac" : "libmp3lame", t.extra.c_str(), dir.c_str(),
                  t.name.c_str());
    return std::system(cmd) == 0;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline audio::DecodedSound decodeFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    return audio::decodeAudio(bytes.data(), bytes.size());
}

// Largest |a - b| over `frames` stereo frames, where b is the decoded PCM read
// from frame `from` on, wrapping at its end when `loop` is set (silence after
// the end otherwise), scaled by `gain`.
inline float maxDiffFromPcm(const float* a, std::size_t frames, const audio::DecodedSound& d, std::size_t from,
                            bool loop, float gain = 1.f) {
    float worst = 0.f;
    const std::size_t n = d.frames();
    for (std::size_t i = 0; i < frames; ++i) {
        std::size_t f = from + i;
        float l = 0.f, r = 0.f;
        if (loop || f < n) {
            f %= n;
            l = gain * d.pcm[2 * f] / 32768.f;
            r = gain * d.pcm[2 * f + 1] / 32768.f;
        }
        worst = std::max(worst, std::max(std::fabs(a[2 * i] - l), std::fabs(a[2 * i + 1] - r)));
    }
    return worst;
}

inline float peak(const std::vector<float>& v) {
    float p = 0.f;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

inline double rms(const std::int16_t* pcm, std::size_t samples) {
    double sum = 0;
    for (std::size_t i = 0; i < samples; ++i) sum += double(pcm[i]) * pcm[i];
    return samples ? std::sqrt(sum / samples) / 32768.0 : 0.0;
}

}  // namespace sprout::testing
