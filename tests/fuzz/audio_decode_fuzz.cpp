// libFuzzer entry for the sound decoder: any bytes must decode or be refused,
// never crash, and what comes out must be whole stereo frames within the limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/audio_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sprout::audio;
    const DecodedSound d = decodeAudio(data, size);
    const bool shapeOk = d.pcm.size() % kChannels == 0 &&
                         d.frames() <= static_cast<std::size_t>(kMaxSeconds) * kSampleRate;
    const bool verdictOk = d.ok ? (!d.pcm.empty() && d.error.empty()) : (d.pcm.empty() && !d.error.empty());
    if (!shapeOk || !verdictOk) std::abort();
    return 0;
}
