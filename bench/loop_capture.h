#pragma once
// What leaves a sound device, heard back through a PulseAudio sink's monitor
// source, with the time each sample is played. The capture runs on a thread of
// its own; arm() asks it for the play time of the first sample at or above a
// level, waitForOnset() waits for it.
//
// The play time of a captured sample comes from the capture stream's clock:
// pa_stream_get_time() gives the stream position being recorded now, already
// moved back by the sink's own buffer for a monitor source, so a sample at
// position p was played at now - (position now - p). With a null sink, "played"
// is the moment the sink consumes the sample in real time, as a sound card
// would send it to its converter.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace sprout::bench {

class LoopCapture {
public:
    using Clock = std::chrono::steady_clock;

    LoopCapture() = default;
    LoopCapture(const LoopCapture&) = delete;
    LoopCapture& operator=(const LoopCapture&) = delete;
    ~LoopCapture() { stop(); }

    // Connects to the server ($PULSE_SERVER or the default) and records
    // `source` (stereo 16-bit at `rate`). Empty on success, otherwise why not.
    std::string start(const std::string& source, int rate) {
        rate_ = rate;
        loop_ = pa_mainloop_new();
        if (!loop_) return "no PulseAudio main loop";
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "sprout loop capture");
        if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return "cannot connect to a PulseAudio server";
        }
        if (!iterateUntil([this] { return contextSettled(); })) return "cannot connect to a PulseAudio server";
        if (pa_context_get_state(context_) != PA_CONTEXT_READY) return "cannot connect to a PulseAudio server";

        const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 2};
        stream_ = pa_stream_new(context_, "loop capture", &format, nullptr);
        if (!stream_) return "cannot make a capture stream";
        pa_stream_set_read_callback(stream_, &LoopCapture::onRead, this);
        // Small fragments, so each read's time stamp is close to its data.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(1000, &format));
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                          PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_record(stream_, source.c_str(), &attr, flags) < 0) {
            return "cannot record \"" + source + "\"";
        }
        if (!iterateUntil([this] { return streamSettled(); }) || pa_stream_get_state(stream_) != PA_STREAM_READY) {
            return "cannot record \"" + source + "\" (no such source?)";
        }
        thread_ = std::thread([this] {
            while (!quit_.load()) pa_mainloop_iterate(loop_, 1, nullptr);
        });
        return {};
    }

    // From now on, looks for the first captured sample whose magnitude is at
    // least `level` (of 32767) and that was played at `after` or later (the
    // capture may still deliver what was played before).
    void arm(int level, Clock::time_point after) {
        std::lock_guard<std::mutex> lock(mutex_);
        level_ = level;
        after_ = after;
        found_ = false;
        armed_ = true;
    }

    // When the armed sample was played; false when none came within `timeout`.
    bool waitForOnset(Clock::time_point& playedAt, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_for(lock, timeout, [this] { return found_; })) {
            armed_ = false;
            return false;
        }
        playedAt = playedAt_;
        return true;
    }

    // Reads whose play time could not be had (no timing yet): their samples
    // were not looked at.
    long untimedReads() const { return untimed_.load(); }

private:
    template <class Done>
    bool iterateUntil(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) return false;
        }
        return done();
    }

    bool contextSettled() const {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    }
    bool streamSettled() const {
        const pa_stream_state_t s = pa_stream_get_state(stream_);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    }

    static void onRead(pa_stream* s, std::size_t, void* self) { static_cast<LoopCapture*>(self)->read(s); }

    void read(pa_stream* s) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
            const Clock::time_point now = Clock::now();
            const std::uint64_t first = frames_;
            const std::size_t n = bytes / 4;
            frames_ += n;
            pa_usec_t streamNow = 0;
            const bool timed = pa_stream_get_time(s, &streamNow) == 0;
            if (!timed) untimed_.fetch_add(1);
            if (data && timed) scan(static_cast<const std::int16_t*>(data), n, first, now, streamNow);
            pa_stream_drop(s);
        }
    }

    void scan(const std::int16_t* pcm, std::size_t frames, std::uint64_t first, Clock::time_point now,
              pa_usec_t streamNow) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!armed_) return;
        for (std::size_t i = 0; i < frames; ++i) {
            if (std::abs(pcm[2 * i]) < level_ && std::abs(pcm[2 * i + 1]) < level_) continue;
            const double position = static_cast<double>(first + i) * 1e6 / rate_;
            const double ahead = position - static_cast<double>(streamNow);  // > 0: played later than now
            const Clock::time_point at =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::micro>(ahead));
            if (at < after_) continue;
            playedAt_ = at;
            found_ = true;
            armed_ = false;
            cv_.notify_all();
            return;
        }
    }

    void stop() {
        quit_.store(true);
        if (loop_) pa_mainloop_wakeup(loop_);
        if (thread_.joinable()) thread_.join();
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_mainloop_free(loop_);
        stream_ = nullptr;
        context_ = nullptr;
        loop_ = nullptr;
    }

    int rate_ = 44100;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<long> untimed_{0};
    std::uint64_t frames_ = 0;  // captured so far: the position of the next read

    std::mutex mutex_;
    std::condition_variable cv_;
    bool armed_ = false;
    bool found_ = false;
    int level_ = 32767;
    Clock::time_point after_{};
    Clock::time_point playedAt_{};
};

}  // namespace sprout::bench
