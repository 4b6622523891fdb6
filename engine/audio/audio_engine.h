#pragma once
// The game's sound: one background music track and any number of short effects
// (up to kEffectVoices at once), played by file name. Files are decoded once and
// kept; playing a known file costs no decoding and no allocation.
//
// Effect ids are non-zero and never reused in the process. A file that is
// missing or cannot be decoded gets one log line and plays as silence that ends
// at once; its id is still valid (every call on it does nothing).
//
// Every call that changes something is reported to the trace as kind "audio"
// with the method's name and its arguments; update() reports only the effects
// it found finished ("finished": [ids]). Queries are not traced.
//
// All calls belong on the rendering thread.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace sprout {

namespace audio {
class Backend;
}

class AudioEngine {
public:
    static constexpr int kEffectVoices = 32;

    static AudioEngine& instance();

    // Background music: one track. Playing a new one replaces the old.
    void playBackgroundMusic(std::string_view file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();  // only a paused track; nothing when none was started
    void setBackgroundMusicVolume(float v);  // clamped to [0, 1]
    float backgroundMusicVolume() const;
    bool isBackgroundMusicPlaying() const;  // started, not paused, not over

    unsigned playEffect(std::string_view file, bool loop = false);
    void pauseEffect(unsigned id);   // unknown or finished id: nothing
    void resumeEffect(unsigned id);  // only a paused effect; it goes on where it stopped
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();  // only those that were paused
    void stopAllEffects();    // frees the voices
    void setEffectsVolume(float v);  // for playing and future effects
    float effectsVolume() const;     // the value as given, even above 1
    void preloadEffect(std::string_view file);
    bool isEffectPlaying(unsigned id) const;
    bool isEffectPaused(unsigned id) const;

    // Once per frame: frees the voices of effects that ended. Allocates nothing.
    void update();
    int activeVoices() const;  // playing + paused effects
    // Voices not given back: playing, paused, or ended but not yet freed by
    // update(). Stays at kEffectVoices when nothing runs the upkeep.
    int heldVoices() const;

    // Stops everything, frees the device and the decoded sounds, and puts volumes
    // back to 1. The next call opens the output again. Ids keep counting.
    void end();

    // "openal" (default; the device OpenAL picks, honouring ALSOFT_DRIVERS),
    // "loopback" (renders only through renderLoopback, for tests), or "none"
    // (no output; all calls behave the same). Without a call, $SPROUT_AUDIO
    // decides. Choosing while the output is open ends it first. Unknown names
    // are logged and give "openal".
    static void selectBackend(std::string_view name);
    // The output in use ("openal", "loopback" or "none"; opens it if needed).
    // An output that cannot be opened falls back to "none".
    std::string_view backendName();

    // Loopback only: mixes `frames` frames of interleaved stereo float into out.
    // False (out untouched) with any other output.
    bool renderLoopback(float* out, int frames);
    // Frames the output mixes ahead of what is heard; 0 for loopback and none.
    int deviceLatencyFrames();

    // Files decoded since start or the last end(), failed ones included: a
    // second play of a file does not add to it.
    std::size_t decodeCount() const { return decodeCount_; }

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine();
    ~AudioEngine();

    struct Sound;
    struct Voice;
    struct State;

    audio::Backend* backend();
    const Sound& sound(std::string_view file);
    Voice* findVoice(unsigned id) const;
    int freeVoice();
    void release(Voice& v);
    void shutdown();

    std::unique_ptr<State> s_;
    std::size_t decodeCount_ = 0;
};

}  // namespace sprout
