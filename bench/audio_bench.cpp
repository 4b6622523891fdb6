// The audio engine's costs: decoding per second of audio, mixing many voices
// through the loopback device, the per-frame update, starting a cached effect,
// and how long a started effect takes to reach the output; what the streamed
// music holds in memory and costs a frame.
//
// Sounds are made at start-up with the ffmpeg command-line tool (the benchmarks
// are skipped without it). BM_EffectStartThroughDevice plays through a real
// output and hears it back: scripts/effect-latency runs it with a PulseAudio
// null sink of its own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include <thread>
#ifdef SPROUT_BENCH_PULSE
#include "loop_capture.h"
#endif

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
    {"click.mp3", 1000, 0.1, 2, 44100},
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

// Anonymous memory of the process, in MB (RssAnon; 0 where it cannot be read).
double rssAnonMB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double mb = 0;
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) mb = kb / 1024.0;
    }
    std::fclose(f);
    return mb;
}

// What playing the longest music holds: "held_MB" is the growth of the
// process's anonymous memory from before the play call to 2 s into the track
// (the file's bytes, the decoder, the chunks; the whole track decoded is
// "decoded_MB"), through the OpenAL null device in real time with a frame's
// update() every 16 ms. "update_us" is the mean cost of those updates, which
// hand the output its chunks.
void BM_MusicMemory(benchmark::State& state) {
    if (!ready(state) || longSoundDir().empty()) return state.SkipWithError("ffmpeg not available");
    AudioEngine& a = AudioEngine::instance();
    sprout::FileUtils::instance().setSearchPaths({longSoundDir()});
    double held = 0, updateUs = 0;
    for (auto _ : state) {
        a.end();
        AudioEngine::selectBackend("openal");
        a.setWaitForDecodes(true);
        a.backendName();
        a.playEffect("ten minutes.mp3");  // FFmpeg loaded and warm: only the music is counted
        a.finishDecodes();
        a.update();
        const double before = rssAnonMB();
        a.playBackgroundMusic(kLongTones[0].name, true);
        double spent = 0;
        int updates = 0;
        for (int i = 0; i < 125; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            const auto t0 = std::chrono::steady_clock::now();
            a.update();
            spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            ++updates;
        }
        held = rssAnonMB() - before;
        updateUs = spent / updates;
        a.end();
    }
    state.counters["held_MB"] = held;
    state.counters["update_us"] = updateUs;
    state.counters["decoded_MB"] = (sprout::audio::kMaxSeconds - 0.5) * sprout::audio::kSampleRate * 4 / 1048576.0;
    sprout::FileUtils::instance().setSearchPaths({soundDir()});
}
BENCHMARK(BM_MusicMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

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

#ifdef SPROUT_BENCH_PULSE
// Effect start latency as heard: the engine's OpenAL device plays into a
// PulseAudio sink (the default sink of $PULSE_SERVER, with ALSOFT_DRIVERS=pulse),
// the sink's monitor is captured with the play time of every sample, and each
// iteration times a play call to the first sample of the click that leaves
// the sink (the click's own lead-in, before its first loud sample, taken off).
// Plays are spread over the device's period by waits of varying length.
// "mean_ms", "median_ms", "worst_ms" over the iterations; "missed": plays
// never heard within a second; "period_frames" and "periods" as the device
// reports them.
void BM_EffectStartThroughDevice(benchmark::State& state) {
    if (!ready(state)) return;
    AudioEngine& a = AudioEngine::instance();
    a.end();
    AudioEngine::selectBackend("openal");
    a.setWaitForDecodes(true);
    if (a.backendName() != "openal") {
        state.SkipWithError("no OpenAL output device");
        return;
    }
    constexpr int kLevel = 1024;  // of 32767: the click's tone is at 4096
    const sprout::audio::DecodedSound click = sprout::testing::decodeFile(soundDir() + "/click.mp3");
    std::size_t lead = 0;
    while (lead < click.frames() && std::abs(click.pcm[2 * lead]) < kLevel && std::abs(click.pcm[2 * lead + 1]) < kLevel)
        ++lead;
    if (lead == click.frames()) return state.SkipWithError("the click decodes to silence");
    a.preloadEffect("click.mp3");
    a.finishDecodes();
    // The capture starts once the device plays into the sink, so the sink's
    // buffering is the device's from the capture's first sample on.
    const char* sink = std::getenv("SPROUT_LOOP_SOURCE");
    const std::string source = sink && *sink ? sink : "@DEFAULT_MONITOR@";
    sprout::bench::LoopCapture capture;
    if (const std::string why = capture.start(source, sprout::audio::kSampleRate); !why.empty()) {
        state.SkipWithError(("no loop to capture: " + why + " (scripts/effect-latency starts one)").c_str());
        a.end();
        return;
    }

    using Clock = sprout::bench::LoopCapture::Clock;
    // A fresh sink stream starts with the server's own buffering and its clock
    // settles over the first second or two: plays then are not counted.
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        a.stopEffect(a.playEffect("click.mp3"));
    }
    const double leadMs = 1000.0 * double(lead) / sprout::audio::kSampleRate;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    int missed = 0;
    std::uint32_t x = 1;
    for (auto _ : state) {
        // The last click (0.1 s) and the device's queue are over; the extra
        // 0..13 ms moves the call about within the mixing period.
        x = x * 1664525u + 1013904223u;
        std::this_thread::sleep_for(std::chrono::microseconds(150000 + (x >> 8) % 13000));
        const Clock::time_point called = Clock::now();
        capture.arm(kLevel, called);
        const unsigned id = a.playEffect("click.mp3");
        Clock::time_point heard;
        if (capture.waitForOnset(heard, std::chrono::milliseconds(1000))) {
            const double d = std::chrono::duration<double, std::milli>(heard - called).count() - leadMs;
            ms.push_back(d);
            state.SetIterationTime(std::max(d, 0.0) / 1000.0);
        } else {
            ++missed;
            state.SetIterationTime(1.0);
        }
        a.stopEffect(id);
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double d : ms) sum += d;
        state.counters["mean_ms"] = sum / double(ms.size());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["best_ms"] = ms.front();
        state.counters["worst_ms"] = ms.back();
    }
    state.counters["missed"] = missed;
    state.counters["untimed_reads"] = static_cast<double>(capture.untimedReads());
    state.counters["period_frames"] = a.devicePeriodFrames();
    state.counters["device_frames"] = a.deviceLatencyFrames();
    a.end();
}
BENCHMARK(BM_EffectStartThroughDevice)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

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
