// The output used when there is none: a voice remembers how much of its sound
// has been "played" by the wall clock, so one-shots end on time and a paused
// voice keeps its place, exactly as with a device. A streamed voice plays its
// queued chunks by the same clock, and stands still when it runs dry.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/audio_decoder.h"

namespace sprout::audio {

namespace {

using Clock = std::chrono::steady_clock;

class SilentBackend final : public Backend {
public:
    explicit SilentBackend(int voices) : voices_(static_cast<std::size_t>(voices)) {}

    std::string_view name() const override { return "none"; }
    int voiceCount() const override { return static_cast<int>(voices_.size()); }

    std::uint32_t createBuffer(const std::int16_t*, std::size_t) override { return ++lastBuffer_; }
    bool buffersFromAnyThread() const override { return true; }
    void deleteBuffer(std::uint32_t) override {}

    void start(int voice, std::uint32_t, std::size_t frames, bool loop, float) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        v.length = lengthOf(frames);
        v.stream = false;
        v.loop = loop;
        v.playedBefore = Clock::duration::zero();
        v.since = Clock::now();
        v.state = State::Playing;
    }

    bool pause(int voice) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        if (v.state != State::Playing) return v.state == State::Paused;
        if (v.stream ? v.ended && ranOut(v) : ranOut(v)) {
            v.state = State::Idle;
            return false;
        }
        v.playedBefore = played(v);
        v.state = State::Paused;
        return true;
    }

    bool resume(int voice) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        if (v.state == State::Paused) {
            v.since = Clock::now();
            v.state = State::Playing;
        }
        return v.state == State::Playing;
    }

    void stop(int voice) override { voices_[static_cast<std::size_t>(voice)].state = State::Idle; }
    void setGain(int, float) override {}

    bool finished(int voice) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        return v.state == State::Playing && (!v.stream || v.ended) && ranOut(v);
    }

    void startStream(int voice, float) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        v = Voice{};
        v.stream = true;
        v.since = Clock::now();
        v.state = State::Playing;
    }

    int streamRoom(int voice) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        if (!v.stream || v.state == State::Idle) return 0;
        const std::size_t at = framesOf(played(v));
        while (v.chunks > 0 && v.ends[v.first] <= at) {
            v.first = (v.first + 1) % kStreamChunks;
            --v.chunks;
        }
        return kStreamChunks - v.chunks;
    }

    bool queueChunk(int voice, const std::int16_t*, std::size_t frames) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        if (frames == 0 || v.ended || streamRoom(voice) == 0) return false;
        if (v.state == State::Playing && ranOut(v)) {
            // Dry until now: it goes on from here.
            v.playedBefore = v.length;
            v.since = Clock::now();
        }
        v.queued += frames;
        v.length = lengthOf(v.queued);
        v.ends[(v.first + v.chunks) % kStreamChunks] = v.queued;
        ++v.chunks;
        return true;
    }

    void endStream(int voice) override { voices_[static_cast<std::size_t>(voice)].ended = true; }

private:
    enum class State { Idle, Playing, Paused };
    struct Voice {
        State state = State::Idle;
        bool loop = false;
        Clock::duration length{};
        Clock::duration playedBefore{};
        Clock::time_point since{};
        // A streamed voice: its length grows with every chunk.
        bool stream = false;
        bool ended = false;
        std::size_t queued = 0;                       // frames queued since it started
        std::array<std::size_t, kStreamChunks> ends{};  // where each queued chunk ends
        int first = 0;
        int chunks = 0;
    };

    static Clock::duration lengthOf(std::size_t frames) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(frames) / kSampleRate));
    }
    static std::size_t framesOf(Clock::duration d) {
        return static_cast<std::size_t>(std::chrono::duration<double>(d).count() * kSampleRate);
    }
    // How much it has played: a stream never beyond what was queued.
    static Clock::duration played(const Voice& v) {
        const Clock::duration p =
            v.playedBefore + (v.state == State::Playing ? Clock::now() - v.since : Clock::duration::zero());
        return v.stream ? std::min(p, v.length) : p;
    }
    static bool ranOut(const Voice& v) { return !v.loop && played(v) >= v.length; }

    std::vector<Voice> voices_;
    std::atomic<std::uint32_t> lastBuffer_{0};
};

}  // namespace

std::unique_ptr<Backend> makeSilentBackend(int voices) { return std::make_unique<SilentBackend>(voices); }

}  // namespace sprout::audio
