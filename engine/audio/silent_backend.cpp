// The output used when there is none: a voice remembers how much of its sound
// has been "played" by the wall clock, so one-shots end on time and a paused
// voice keeps its place, exactly as with a device.

#include <chrono>
#include <atomic>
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
        v.length = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(frames) / kSampleRate));
        v.loop = loop;
        v.playedBefore = Clock::duration::zero();
        v.since = Clock::now();
        v.state = State::Playing;
    }

    bool pause(int voice) override {
        Voice& v = voices_[static_cast<std::size_t>(voice)];
        if (v.state != State::Playing) return v.state == State::Paused;
        if (ranOut(v)) {
            v.state = State::Idle;
            return false;
        }
        v.playedBefore += Clock::now() - v.since;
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
        return v.state == State::Playing && ranOut(v);
    }

private:
    enum class State { Idle, Playing, Paused };
    struct Voice {
        State state = State::Idle;
        bool loop = false;
        Clock::duration length{};
        Clock::duration playedBefore{};
        Clock::time_point since{};
    };

    static bool ranOut(const Voice& v) {
        return !v.loop && v.playedBefore + (Clock::now() - v.since) >= v.length;
    }

    std::vector<Voice> voices_;
    std::atomic<std::uint32_t> lastBuffer_{0};
};

}  // namespace

std::unique_ptr<Backend> makeSilentBackend(int voices) { return std::make_unique<SilentBackend>(voices); }

}  // namespace sprout::audio
