// The audio engine's costs: decoding per second of audio, mixing many voices
// through the loopback device, the per-frame update, starting a cached effect,
// and how long a started effect takes to reach the output.
//
// Sounds are made at start-up with the ffmpeg command-line tool (the benchmarks
// are skipped without it).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/audio_decoder.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "engine/audio_fixtures.h"

namespace {

using sprout::AudioEngine;
using sprout::testing::Tone;

constexpr double kDecodeSeconds = 5.0;
// The engine's mixing period; the loopback renders in the same steps its
// device does.
constexpr int kPeriod = sprout::audio::kMixPeriodFrames;

const Tone kTones[] = {
    {"music.mp3", 220, kDecodeSeconds, 2, 44100},
    {"music.m4a", 220, kDecodeSeconds, 2, 44100},
    {"loop a.m4a", 330, 0.7, 1, 44100},
    {"loop b.mp3", 440, 1.1, 2, 48000},
    {"shot.mp3", 880, 0.2, 1, 22050},
};

// Builds the sounds once, in a folder that lives as long as the process.
const std::string& soundDir() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sprout-audio-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return std::string();
        for (const Tone& t : kTones) {
            if (!sprout::testing::makeTone(tmpl, t)) return std::string();
        }
        sprout::FileUtils::instance().setSearchPaths({tmpl});
        return tmpl;
    }();
    return dir;
}

bool ready(benchmark::State& state) {
    if (!sprout::testing::haveFfmpeg() || soundDir().empty()) {
        state.SkipWithError("ffmpeg not available");
        return false;
    }
    return true;
}

void useLoopback() {
    AudioEngine::instance().end();
    AudioEngine::selectBackend("loopback");
}

// "audio_s": seconds of audio decoded per second; "per_audio_s": time taken to
// decode one second of audio.
void BM_Decode(benchmark::State& state, const char* name) {
    if (!ready(state)) return;
    const std::vector<std::uint8_t> bytes = sprout::testing::readBytes(soundDir() + "/" + name);
    std::size_t frames = 0;
    for (auto _ : state) {
        sprout::audio::DecodedSound d = sprout::audio::decodeAudio(bytes.data(), bytes.size());
        frames = d.frames();
        benchmark::DoNotOptimize(d.pcm.data());
    }
    const double seconds = double(frames) / sprout::audio::kSampleRate;
    state.counters["audio_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per_audio_s"] = benchmark::Counter(
        seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_Decode, mp3, "music.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, m4a, "music.m4a")->Unit(benchmark::kMillisecond);

// How long one decode holds the calling (rendering) thread at worst, in
// milliseconds: the longest sound accepted at the highest rate and bit rate
// the encoder makes, the same length with no header stating it (decoded up to
// the cap, then refused), a ten-minute sound that states its length (refused
// before decoding), and the largest file read, all noise.
const Tone kLongTones[] = {
    {"longest.mp3", 220, sprout::audio::kMaxSeconds - 0.5, 2, 48000, "-b:a 320k"},
    {"longest.m4a", 220, sprout::audio::kMaxSeconds - 0.5, 2, 48000, "-b:a 256k"},
    {"bare long.mp3", 220, sprout::audio::kMaxSeconds * 3.0, 2, 48000, "-b:a 320k -write_xing 0"},
    {"ten minutes.mp3", 220, 600, 1, 8000, "-b:a 16k"},
};

const std::string& longSoundDir() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sprout-audio-bench-long-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return std::string();
        for (const Tone& t : kLongTones) {
            if (!sprout::testing::makeTone(tmpl, t)) return std::string();
        }
        return tmpl;
    }();
    return dir;
}

void BM_DecodeStall(benchmark::State& state) {
    if (!ready(state) || longSoundDir().empty()) return state.SkipWithError("ffmpeg not available");
    std::vector<std::uint8_t> bytes;
    const auto which = static_cast<std::size_t>(state.range(0));
    if (which < std::size(kLongTones)) {
        bytes = sprout::testing::readBytes(longSoundDir() + "/" + kLongTones[which].name);
        // Beyond the file cap: what is read of it is all there is.
        if (bytes.size() > sprout::audio::kMaxFileBytes) bytes.resize(sprout::audio::kMaxFileBytes);
        state.SetLabel(kLongTones[which].name);
    } else {
        bytes.resize(sprout::audio::kMaxFileBytes);
        std::uint32_t x = 12345;
        for (auto& b : bytes) b = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
        state.SetLabel("8 MB of noise");
    }
    bool ok = false;
    for (auto _ : state) {
        sprout::audio::DecodedSound d = sprout::audio::decodeAudio(bytes.data(), bytes.size());
        ok = d.ok;
        benchmark::DoNotOptimize(d.pcm.data());
    }
    state.counters["played"] = ok ? 1 : 0;
}
BENCHMARK(BM_DecodeStall)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// What the first play of the longest music holds the calling (frame) thread:
// waits=1 is the fixed-clock behaviour (the call waits for the decode, as
// every call did when decodes ran on the calling thread), waits=0 a real-time
// host (the decode runs on the engine's thread; the call only posts it).
void BM_FirstPlayHoldsTheFrame(benchmark::State& state) {
    if (!ready(state) || longSoundDir().empty()) return state.SkipWithError("ffmpeg not available");
    AudioEngine& a = AudioEngine::instance();
    a.end();
    sprout::FileUtils::instance().setSearchPaths({longSoundDir()});
    AudioEngine::selectBackend("none");
    const bool waits = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        a.setWaitForDecodes(waits);
        a.backendName();  // the device is open: only the decode is timed
        state.ResumeTiming();
        a.playBackgroundMusic(kLongTones[0].name, true);
        state.PauseTiming();
        a.finishDecodes();
        a.end();
        state.ResumeTiming();
    }
    a.setWaitForDecodes(true);
    sprout::FileUtils::instance().setSearchPaths({soundDir()});
}
BENCHMARK(BM_FirstPlayHoldsTheFrame)->Arg(1)->Arg(0)->ArgNames({"waits"})->Iterations(5)->Unit(benchmark::kMillisecond);

void startVoices(int n) {
    const char* names[] = {"loop a.m4a", "loop b.mp3", "music.mp3", "music.m4a"};
    AudioEngine& a = AudioEngine::instance();
    for (int i = 0; i < n; ++i) a.playEffect(names[i % 4], true);
}

// One device period of mixing. "cpu_share" is the fraction of one core the mix
// takes in real time (time per period / length of a period; printed with an
// "s" suffix by the library, e.g. "1.5ms" means 0.0015).
void BM_Mix(benchmark::State& state) {
    if (!ready(state)) return;
    useLoopback();
    const int voices = static_cast<int>(state.range(0));
    startVoices(voices);
    std::vector<float> out(kPeriod * 2);
    for (auto _ : state) {
        AudioEngine::instance().renderLoopback(out.data(), kPeriod);
        benchmark::DoNotOptimize(out.data());
    }
    const double periodSeconds = double(kPeriod) / sprout::audio::kSampleRate;
    state.counters["cpu_share"] = benchmark::Counter(
        periodSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["voices"] = voices;
    AudioEngine::instance().end();
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The per-frame call with voices playing (none of them ends).
void BM_Update(benchmark::State& state) {
    if (!ready(state)) return;
    useLoopback();
    startVoices(static_cast<int>(state.range(0)));
    for (auto _ : state) AudioEngine::instance().update();
    AudioEngine::instance().end();
}
BENCHMARK(BM_Update)->Arg(0)->Arg(16)->Arg(32)->Unit(benchmark::kNanosecond);

// Starting and stopping an effect whose file is already decoded.
void BM_PlayCachedEffect(benchmark::State& state) {
    if (!ready(state)) return;
    useLoopback();
    AudioEngine& a = AudioEngine::instance();
    a.preloadEffect("shot.mp3");
    for (auto _ : state) {
        const unsigned id = a.playEffect("shot.mp3");
        a.stopEffect(id);
    }
    a.end();
}
BENCHMARK(BM_PlayCachedEffect)->Unit(benchmark::kNanosecond);

// Effect start latency. A play call lands somewhere inside the device's current
// period; its first sample is mixed into the next period, at offset
// "first_frame" of that block (0 means at its very start). What the listener
// waits is therefore: the rest of the current period (0..1 period, half on
// average) + the periods the device has queued ahead ("device_frames", from the
// OpenAL device the engine opens, with ALSOFT_DRIVERS=null and the engine's own
// buffering: its mixing period, or its reported latency when it can tell) +
// first_frame. The figures are in frames at
// 44.1 kHz and as milliseconds.
void BM_EffectStartLatency(benchmark::State& state) {
    if (!ready(state)) return;
    AudioEngine& a = AudioEngine::instance();
    a.end();
    AudioEngine::selectBackend("openal");
    const int deviceFrames = a.deviceLatencyFrames();
    useLoopback();
    a.preloadEffect("shot.mp3");
    std::vector<float> out(kPeriod * 2);
    a.renderLoopback(out.data(), kPeriod);
    int first = -1;
    for (auto _ : state) {
        const unsigned id = a.playEffect("shot.mp3");
        a.renderLoopback(out.data(), kPeriod);
        first = -1;
        for (int i = 0; i < kPeriod && first < 0; ++i) {
            if (out[2 * i] != 0.f || out[2 * i + 1] != 0.f) first = i;
        }
        a.stopEffect(id);
    }
    const double msPerFrame = 1000.0 / sprout::audio::kSampleRate;
    state.counters["first_frame"] = first;
    state.counters["period_frames"] = kPeriod;
    state.counters["device_frames"] = deviceFrames;
    const double worst = kPeriod + deviceFrames + std::max(first, 0);
    state.counters["worst_ms"] = worst * msPerFrame;
    state.counters["mean_ms"] = (kPeriod / 2.0 + deviceFrames + std::max(first, 0)) * msPerFrame;
    a.end();
}
BENCHMARK(BM_EffectStartLatency)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Read by OpenAL when it first starts: without a sound card, its null driver.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AudioEngine::instance().end();
    if (!soundDir().empty()) {
        std::error_code ec;
        std::filesystem::remove_all(soundDir(), ec);
    }
    return 0;
}
