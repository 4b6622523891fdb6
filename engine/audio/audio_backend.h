#pragma once
// What the audio engine asks of an output: sound buffers, and a fixed set of
// voices that each play one buffer (once or looping) at a gain. Voices are
// numbered 0 .. voiceCount()-1; the engine decides which voice plays what.
// Everything is called on the rendering thread, except createBuffer() where
// buffersFromAnyThread() says so (the engine then makes buffers on its
// decoding thread, so a long sound's copy never holds a frame).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sprout::audio {

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string_view name() const = 0;
    virtual int voiceCount() const = 0;

    // Takes a copy of interleaved stereo 16-bit PCM at kSampleRate. 0 on failure.
    virtual std::uint32_t createBuffer(const std::int16_t* pcm, std::size_t frames) = 0;
    virtual void deleteBuffer(std::uint32_t buffer) = 0;
    virtual bool buffersFromAnyThread() const { return false; }

    // Starts `buffer` from its first frame on `voice`, replacing what it played.
    virtual void start(int voice, std::uint32_t buffer, std::size_t frames, bool loop, float gain) = 0;
    // pause() and resume() report whether the voice still has something to
    // play: false when it ran out in the meantime (the voice is then idle).
    virtual bool pause(int voice) = 0;
    virtual bool resume(int voice) = 0;
    virtual void stop(int voice) = 0;
    virtual void setGain(int voice, float gain) = 0;
    // True when a started, unpaused voice has reached the end of a one-shot
    // (of an ended stream: of its last chunk).
    virtual bool finished(int voice) = 0;

    // A streamed voice plays chunks of PCM queued one after another without a
    // gap, so a long sound (the music) is never held whole: the engine keeps
    // up to kStreamChunks queued and hands in the next as one is played.
    // startStream() replaces what the voice played; the voice plays from the
    // first chunk queued. A voice that runs dry before its stream ended goes
    // silent, stays playing, and goes on when the next chunk comes.
    // pause(), resume(), stop(), setGain() and finished() apply as to a buffer.
    virtual void startStream(int voice, float gain) = 0;
    // Chunks the voice can take now: those played are given back first.
    virtual int streamRoom(int voice) = 0;
    // Copies one chunk to the end of the voice's queue. False when it has no
    // room, its stream ended, or the output refused the chunk.
    virtual bool queueChunk(int voice, const std::int16_t* pcm, std::size_t frames) = 0;
    // No more chunks: the voice finishes once the queued ones have played.
    virtual void endStream(int voice) = 0;
    // True when the output refused to play what the voice was given (a browser
    // before the page's first touch): it never played, so it never finishes;
    // the engine frees the voice without reporting it finished.
    virtual bool dropped(int /*voice*/) { return false; }

    // Loopback only: mixes `frames` stereo float frames into `out`.
    virtual bool render(float* /*out*/, int /*frames*/) { return false; }
    // Frames the device mixes ahead of what is heard (0 when not known).
    virtual int deviceLatencyFrames() const { return 0; }
    // Frames the device mixes at a time (0 when not known).
    virtual int devicePeriodFrames() const { return 0; }
};

// Chunks a streamed voice holds queued at most.
constexpr int kStreamChunks = 4;

// The device's mixing period and how many periods it queues: small, so an
// effect is heard within about 12 ms of its play call (OpenAL Soft's own
// choice, 1024 x 3 at 44.1 kHz, makes it 47 to 70 ms).
constexpr int kMixPeriodFrames = 256;
constexpr int kMixPeriods = 2;
// Gives OpenAL Soft the buffering above. Call on the rendering thread before
// the process's first OpenAL call (it sets the environment OpenAL reads its
// settings from); finishOpenAlSetup() after the first device is open takes it
// away again. A setting the user made with $ALSOFT_CONF is kept.
void prepareOpenAl();
void finishOpenAlSetup();

// An OpenAL Soft device; `loopback` renders only on request (render()). Null,
// with one log line saying why, when no device or context can be had.
std::unique_ptr<Backend> makeOpenAlBackend(bool loopback, int voices);
// No output: voices keep their state and one-shots end after their length in
// real time, so the game sees the same behaviour without a sound card.
std::unique_ptr<Backend> makeSilentBackend(int voices);
#ifdef __EMSCRIPTEN__
// The browser's Web Audio; null (logged) where there is none (node).
std::unique_ptr<Backend> makeWebAudioBackend(int voices, int musicVoice);
#endif

}  // namespace sprout::audio
