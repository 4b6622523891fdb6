#pragma once
// The game's sound: one background music track and any number of short effects
// (up to kEffectVoices at once), played by file name. Effects are decoded once
// and kept until the game lets them go (releaseEffectsExcept); playing a known
// effect costs no decoding and no allocation. The
// music is streamed: decoded a chunk at a time just ahead of the output, never
// held whole (audio/music_stream.h).
//
// Decoding, and opening the output device, run on a background thread, so no
// call holds the frame for them. preloadEffect() starts a decode ahead of
// time. What a play call does with a sound whose decode has not finished yet
// depends on the clock the frames run by (setWaitForDecodes):
// - real time (a window, a phone): the call returns at once; the sound starts
//   in the first update() after its decode, music and loops whenever that is,
//   a one-shot only within kLateStartSeconds of the call (a click heard later
//   than that would answer nothing): otherwise it is dropped with one log line.
//   A waiting effect counts as playing, and an effect that never played is
//   never reported finished.
// - waiting (the default; fixed-clock headless runs and tests): the call waits
//   for that decode, so what plays, and the trace, never depend on thread
//   timing.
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
#include <vector>

namespace sprout {

class BackgroundWorker;

namespace audio {
class Backend;
class MusicStream;
}

class AudioEngine {
public:
    static constexpr int kEffectVoices = 32;
    // How late a one-shot effect may still start after its play call.
    static constexpr double kLateStartSeconds = 0.25;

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
    // A one-shot the all-effects calls leave alone: a short cue that must be
    // heard whole while a screen pauses, resumes and stops its tools' sounds
    // all at once. Traced as playEffect; its id works with every call on one
    // effect, and the effects volume applies to it.
    unsigned playCue(std::string_view file);
    // Every effect but the cues; `cuesToo` takes the cues along (the
    // application going to the background and coming back).
    void pauseAllEffects(bool cuesToo = false);
    void resumeAllEffects(bool cuesToo = false);  // only those that were paused
    void stopAllEffects();                        // frees the voices (not the cues')
    void setEffectsVolume(float v);  // for playing and future effects
    float effectsVolume() const;     // the value as given, even above 1
    // Starts decoding `file` in the background (nothing when it is known).
    void preloadEffect(std::string_view file);
    // The same for a file the game expects to need soon (the next screen's
    // sounds); not traced, since nothing changes that is heard.
    void prefetch(std::string_view file);
    // Opens the track the next playBackgroundMusic() of `file` will play
    // (reading its file, decoding its first chunk), so that call starts it at
    // once. Music is streamed, never held decoded: prefetch() would decode it
    // whole. One such track is kept; not traced.
    void prefetchMusic(std::string_view file);
    // Frees the decoded effects whose files are not in `keep` and that no
    // effect plays, holds paused or waits for (the sounds of screens left
    // behind); the next play of one decodes it again. Files that failed stay
    // known, so they are not logged again. Not traced: nothing heard changes.
    void releaseEffectsExcept(const std::vector<std::string_view>& keep);
    bool isEffectPlaying(unsigned id) const;
    bool isEffectPaused(unsigned id) const;

    // Once per frame: takes in finished decodes, starts what waited for them,
    // and frees the voices of effects that ended. Allocates nothing.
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
    // Frames the output mixes at a time; 0 for loopback and none.
    int devicePeriodFrames();

    // True: calls wait for the decodes they need (deterministic; the default).
    // False: they never wait (real-time hosts). Also starts opening the output
    // in the background, so the first sound finds it ready.
    void setWaitForDecodes(bool wait);
    bool waitsForDecodes() const;
    // Blocks until every decode asked for so far has finished and been taken in
    // (and starts what waited for them).
    void finishDecodes();
    // At launch: the background thread leaves its jobs (opening the output,
    // decoding, loading FFmpeg) queued until letHeldWorkGo(), which the
    // director calls once the launch's frames are out, so they take nothing
    // from them: they load libraries and fault in memory alongside the GL
    // driver's start otherwise, and loading a library holds the dynamic
    // loader, which a software GL driver's shader compile waits for. A call
    // that must wait for one of them lets the thread go at once.
    void holdWorkUntilFirstFrame();
    void letHeldWorkGo();
    // The hold ends by itself after this many updates (a second of frames).
    static constexpr int kMostUpdatesHeld = 60;
    // The thread decodes run on, in the order they were asked for. Tests post a
    // job that holds it, to meet a decode still in flight.
    BackgroundWorker& decodingThread();

    // Files decoded (effects) or opened for streaming (music) since start or
    // the last end(), failed ones included: a second play of an effect does
    // not add to it, nor does a file known not to play; each play of music
    // opens its file again unless prefetchMusic() opened it ahead.
    std::size_t decodeCount() const { return decodeCount_; }

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    friend class Engine;  // the only maker
    AudioEngine();
    ~AudioEngine();

    struct Sound;
    struct Load;
    struct Device;
    struct Voice;
    struct Gate;
    struct State;

    void openDevice();
    audio::Backend* output(bool wait);
    audio::Backend* backend() { return output(true); }
    Sound& sound(std::string_view file);
    bool settle(Sound& snd, bool need);
    void takeIn(Sound& snd);
    void startWaiting(double now);
    Voice* findVoice(unsigned id) const;
    int indexOf(const Voice& v) const;
    void pauseVoice(Voice& v);
    void resumeVoice(Voice& v);
    void stopVoice(Voice& v);
    int freeVoice();
    void startVoice(int voice, const Sound& snd);
    void startMusic();
    void feedMusic();
    bool musicOnVoice() const;
    void endMusic();
    std::unique_ptr<audio::MusicStream> openTrack(std::string_view file);
    void release(Voice& v);
    void shutdown();

    std::unique_ptr<State> s_;
    std::size_t decodeCount_ = 0;
};

}  // namespace sprout
