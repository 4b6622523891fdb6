// Output through OpenAL Soft: one static buffer per decoded sound and a fixed
// pool of sources made once, so playing a sound allocates nothing. Buffers may
// be made on another thread: that thread works in a context of its own on the
// same device (buffers belong to the device), so its error checks never see
// the rendering thread's errors, nor clear them. Sources are
// listener-relative and use direct channels, so a stereo buffer reaches the
// left and right outputs unchanged (no panning, no virtual speakers). A
// streamed voice plays a source's buffer queue: kStreamChunks buffers of its
// own, made at its first stream and refilled in turn.

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "audio/audio_backend.h"
#include "audio/audio_decoder.h"
#include "base/log.h"

namespace sprout::audio {

namespace {

class OpenAlBackend final : public Backend {
public:
    ~OpenAlBackend() override {
        if (context_) {
            alcMakeContextCurrent(context_);
            if (!sources_.empty()) {
                for (ALuint s : sources_) {
                    alSourceStop(s);
                    alSourcei(s, AL_BUFFER, 0);
                }
                alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
            }
            for (Stream& st : streams_) {
                if (st.made) alDeleteBuffers(kStreamChunks, st.buffers.data());
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    // Empty string on success, otherwise what failed.
    std::string open(bool loopback, int voices) {
        loopback_ = loopback;
        // No auxiliary sends: the engine uses no effects, and every one of the
        // mixer's voices would keep state for them (0.7 MB for the default two).
        std::vector<ALCint> attrs = {ALC_FREQUENCY, kSampleRate, ALC_MAX_AUXILIARY_SENDS, 0};
        if (loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return "no loopback support";
            auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            renderSamples_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
                alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!openLoopback || !supported || !renderSamples_) return "loopback functions missing";
            device_ = openLoopback(nullptr);
            if (!device_) return "cannot open a loopback device";
            if (!supported(device_, kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
                return "loopback device cannot render stereo float";
            }
            attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                       ALC_FLOAT_SOFT});
            // Rendered output is compared sample by sample: nothing may reshape it.
            if (alcIsExtensionPresent(device_, "ALC_SOFT_output_limiter")) {
                attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
            }
        } else {
            device_ = alcOpenDevice(nullptr);  // the driver list comes from ALSOFT_DRIVERS
            if (!device_) return "no output device";
        }
        if (alcIsExtensionPresent(device_, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
        attrs.push_back(0);
        context_ = alcCreateContext(device_, attrs.data());
        if (!context_) return "cannot create a context";
        if (!alcMakeContextCurrent(context_)) return "cannot make the context current";

        alGetError();
        sources_.resize(static_cast<std::size_t>(voices));
        alGenSources(voices, sources_.data());
        if (alGetError() != AL_NO_ERROR) {
            sources_.clear();
            return "cannot create " + std::to_string(voices) + " sources";
        }
        streams_.resize(sources_.size());
        const bool direct = alIsExtensionPresent("AL_SOFT_direct_channels");
        for (ALuint s : sources_) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.f);
            if (direct) alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
        // OpenAL Soft (the one with thread-local contexts) takes calls from any
        // thread: the decoding thread makes its buffers through the current
        // context. (A context of its own for that would cost 8 MB of mixing
        // state for 256 voices it never plays.)
        anyThread_ = alcIsExtensionPresent(device_, "ALC_EXT_thread_local_context") == ALC_TRUE;
        if (!loopback) measureLatency();
        return {};
    }

    std::string_view name() const override { return loopback_ ? "loopback" : "openal"; }
    int voiceCount() const override { return static_cast<int>(sources_.size()); }

    bool buffersFromAnyThread() const override { return anyThread_; }

    std::uint32_t createBuffer(const std::int16_t* pcm, std::size_t frames) override {
        const std::size_t bytes = frames * kChannels * sizeof(std::int16_t);
        if (frames == 0 || bytes > static_cast<std::size_t>(INT_MAX)) return 0;
        // Success is read from the buffer itself, not from the context's error
        // state, which the frame thread's calls share.
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (b == 0 || !alIsBuffer(b)) return 0;
        alBufferData(b, AL_FORMAT_STEREO16, pcm, static_cast<ALsizei>(bytes), kSampleRate);
        ALint size = 0;
        alGetBufferi(b, AL_SIZE, &size);
        if (size != static_cast<ALint>(bytes)) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        return b;
    }

    void deleteBuffer(std::uint32_t buffer) override {
        ALuint b = buffer;
        // A source that played it to its end still names it, and OpenAL
        // deletes no buffer a source names.
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            if (streams_[i].on) continue;
            ALint named = 0;
            alGetSourcei(sources_[i], AL_BUFFER, &named);
            const ALint st = state(sources_[i]);
            if (static_cast<ALuint>(named) == b && (st == AL_STOPPED || st == AL_INITIAL))
                alSourcei(sources_[i], AL_BUFFER, 0);
        }
        alDeleteBuffers(1, &b);
    }

    void start(int voice, std::uint32_t buffer, std::size_t, bool loop, float gain) override {
        const ALuint s = source(voice);
        alSourceStop(s);  // a buffer can only be swapped on a stopped source
        leaveStream(voice);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_GAIN, gain);
        alSourcePlay(s);
    }

    bool pause(int voice) override {
        const ALuint s = source(voice);
        Stream& st = stream(voice);
        if (st.on) {
            // A stream that ran dry is stopped, not paused, but still has a place to go on from.
            if (finished(voice)) return false;
            alSourcePause(s);
            st.paused = true;
            return true;
        }
        alSourcePause(s);
        return state(s) == AL_PAUSED;
    }

    bool resume(int voice) override {
        const ALuint s = source(voice);
        if (Stream& sm = stream(voice); sm.on) {
            if (sm.paused) {
                sm.paused = false;
                playQueued(voice);
            }
            return !finished(voice);
        }
        const ALint st = state(s);
        // Playing a stopped source would start it over: only a paused one moves on.
        if (st == AL_PAUSED) alSourcePlay(s);
        return st == AL_PAUSED || st == AL_PLAYING;
    }

    void stop(int voice) override {
        const ALuint s = source(voice);
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        leaveStream(voice);
    }

    void setGain(int voice, float gain) override { alSourcef(source(voice), AL_GAIN, gain); }

    bool finished(int voice) override {
        const Stream& sm = stream(voice);
        if (sm.on && (!sm.ended || sm.paused)) return false;
        const ALint st = state(source(voice));
        return st != AL_PLAYING && st != AL_PAUSED;
    }

    void startStream(int voice, float gain) override {
        const ALuint s = source(voice);
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        Stream& st = stream(voice);
        if (!st.made) {
            alGenBuffers(kStreamChunks, st.buffers.data());
            st.made = true;
            for (ALuint b : st.buffers) st.made = st.made && b != 0 && alIsBuffer(b);
            if (!st.made) {
                logEngine("audio: no OpenAL buffers for a streamed sound; it plays as silence");
                st.buffers.fill(0);
            }
        }
        st.on = true;
        st.ended = st.paused = false;
        freeAll(st);
        alSourcei(s, AL_LOOPING, AL_FALSE);
        alSourcef(s, AL_GAIN, gain);
    }

    int streamRoom(int voice) override {
        Stream& st = stream(voice);
        if (!st.on) return 0;
        reclaim(voice);
        return st.freeCount;
    }

    bool queueChunk(int voice, const std::int16_t* pcm, std::size_t frames) override {
        Stream& st = stream(voice);
        const std::size_t bytes = frames * kChannels * sizeof(std::int16_t);
        if (!st.on || st.ended || frames == 0 || bytes > static_cast<std::size_t>(INT_MAX)) return false;
        reclaim(voice);
        if (st.freeCount == 0) return false;
        const ALuint b = st.free[static_cast<std::size_t>(--st.freeCount)];
        alBufferData(b, AL_FORMAT_STEREO16, pcm, static_cast<ALsizei>(bytes), kSampleRate);
        ALuint q = b;
        alSourceQueueBuffers(source(voice), 1, &q);
        if (!st.paused) playQueued(voice);  // the first chunk, or the next after running dry
        return true;
    }

    void endStream(int voice) override { stream(voice).ended = true; }

    bool render(float* out, int frames) override {
        if (!loopback_ || !renderSamples_) return false;
        renderSamples_(device_, out, frames);
        return true;
    }

    int deviceLatencyFrames() const override { return latencyFrames_; }
    int devicePeriodFrames() const override { return periodFrames_; }

private:
    struct Stream {
        bool on = false;      // the source plays its buffer queue
        bool ended = false;   // no more chunks will come
        bool paused = false;  // paused by the engine (a dry source is stopped, not paused)
        bool made = false;
        bool running = false;  // played since its queue was last emptied
        std::array<ALuint, kStreamChunks> buffers{};
        std::array<ALuint, kStreamChunks> free{};  // not queued
        int freeCount = 0;
    };

    ALuint source(int voice) const { return sources_[static_cast<std::size_t>(voice)]; }
    Stream& stream(int voice) { return streams_[static_cast<std::size_t>(voice)]; }

    // Takes the played buffers off the source's queue. A stopped source counts
    // every queued buffer as played: that is so only when it ran dry after
    // playing (it is then emptied); buffers queued while it stood stopped are
    // still to play.
    void reclaim(int voice) {
        Stream& st = stream(voice);
        const ALuint s = source(voice);
        const ALint now = state(s);
        if (now != AL_PLAYING && now != AL_PAUSED) {
            if (st.running) {
                alSourcei(s, AL_BUFFER, 0);
                freeAll(st);
            }
            return;
        }
        ALint processed = 0;
        alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && st.freeCount < kStreamChunks) {
            ALuint b = 0;
            alSourceUnqueueBuffers(s, 1, &b);
            if (b == 0) break;
            st.free[static_cast<std::size_t>(st.freeCount++)] = b;
        }
    }

    // Plays what is queued when the source is not playing: a new stream, or
    // one that ran dry.
    void playQueued(int voice) {
        const ALuint s = source(voice);
        reclaim(voice);
        const ALint now = state(s);
        if (now == AL_PLAYING) return;
        ALint queued = 0;
        alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0) {
            alSourcePlay(s);
            stream(voice).running = true;
        }
    }

    // The source's queue is gone (stopped, or a buffer set): every buffer is free.
    void leaveStream(int voice) {
        Stream& st = stream(voice);
        if (!st.on) return;
        st.on = st.ended = st.paused = false;
        freeAll(st);
    }

    static void freeAll(Stream& st) {
        st.free = st.buffers;
        st.freeCount = st.made ? kStreamChunks : 0;
        st.running = false;
    }

    static ALint state(ALuint s) {
        ALint st = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &st);
        return st;
    }

    // The device's mixing period (and its total delay when it can tell), in frames.
    void measureLatency() {
        ALCint freq = 0, refresh = 0;
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &freq);
        alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
        if (freq > 0 && refresh > 0) periodFrames_ = latencyFrames_ = freq / refresh;
        if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) {
            auto get64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
            ALCint64SOFT ns = 0;
            if (get64) get64(device_, ALC_DEVICE_LATENCY_SOFT, 1, &ns);
            if (ns > 0 && freq > 0) {
                latencyFrames_ = static_cast<int>(ns * freq / 1000000000);
            }
        }
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool anyThread_ = false;  // buffers may be made on any thread
    std::vector<ALuint> sources_;
    std::vector<Stream> streams_;  // by voice
    bool loopback_ = false;
    LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
    int latencyFrames_ = 0;
    int periodFrames_ = 0;
};

// OpenAL Soft 1.19 takes a playback device's period only from its settings
// file (the ALC_REFRESH attribute is ignored), so the engine hands it one of
// its own: an anonymous in-memory file named by $ALSOFT_CONF, read once when
// the library starts.
int g_settingsFd = -1;

}  // namespace

void prepareOpenAl() {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* own = std::getenv("ALSOFT_CONF"); own && *own) {
        logEngine("audio: OpenAL settings from $ALSOFT_CONF (%s); the engine's buffering is not applied", own);
        return;
    }
    const int fd = static_cast<int>(memfd_create("sprout-openal", MFD_CLOEXEC));
    if (fd < 0) {
        logEngine("audio: no in-memory file for the OpenAL settings (%s); default buffering", std::strerror(errno));
        return;
    }
    char text[96];
    const int n = std::snprintf(text, sizeof text, "[general]\nperiod_size = %d\nperiods = %d\n", kMixPeriodFrames,
                                kMixPeriods);
    if (n <= 0 || ::write(fd, text, static_cast<std::size_t>(n)) != n) {
        logEngine("audio: cannot write the OpenAL settings; default buffering");
        ::close(fd);
        return;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    setenv("ALSOFT_CONF", path.c_str(), 1);
    g_settingsFd = fd;
}

void finishOpenAlSetup() {
    if (g_settingsFd < 0) return;
    unsetenv("ALSOFT_CONF");  // a child process would find another file at that number
    ::close(g_settingsFd);
    g_settingsFd = -1;
}

std::unique_ptr<Backend> makeOpenAlBackend(bool loopback, int voices) {
    auto b = std::make_unique<OpenAlBackend>();
    const std::string why = b->open(loopback, voices);
    if (why.empty()) return b;
    logEngine("audio: %s output unavailable (%s); continuing without sound", loopback ? "loopback" : "OpenAL",
              why.c_str());
    return nullptr;
}

}  // namespace sprout::audio
