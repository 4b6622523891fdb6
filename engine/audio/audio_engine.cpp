#include "audio/audio_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/audio_decoder.h"
#include "audio/music_stream.h"
#include "base/background_worker.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/engine.h"

namespace sprout {

namespace {

// The voice after the effects' voices plays the background music.
constexpr int kMusicVoice = AudioEngine::kEffectVoices;

enum class Play { Free, Playing, Paused };

// What reaches the device. Screens set the effects volume to 5.0 when they open
// with sound on (and 1.0 after the sound toggle); anything above 1 is simply
// full volume, which is what OpenAL would make of it anyway (AL_MAX_GAIN).
// Zero, negative and NaN are silence.
float deviceGain(float v) {
    if (!(v > 0.f)) return 0.f;
    return std::min(v, 1.f);
}

void traceCall(const char* name) {
    if (trace::active()) trace::emit("audio", name);
}
void traceId(const char* name, unsigned id) {
    if (trace::active()) trace::emit("audio", name, trace::Fields().add("id", id).str());
}
// The float as the caller wrote it (0.3f is traced as 0.3, not 0.300000012).
double asWritten(float v) {
    double d = static_cast<double>(v);  // NaN and infinities stay as they are
#ifdef __EMSCRIPTEN__
    // This libc++ has no floating-point to_chars: the fewest digits that read
    // back as the same float, which is what to_chars gives.
    if (!std::isfinite(v)) return d;
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return std::strtod(buf, nullptr);
    }
    return d;
#else
    char buf[32];
    const char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    std::from_chars(buf, end, d);
    return d;
#endif
}
void traceVolume(const char* name, float v) {
    if (trace::active()) trace::emit("audio", name, trace::Fields().add("volume", asWritten(v)).str());
}

}  // namespace

// A decode on the worker. The worker writes the fields below the line; the
// frame thread reads them only once the task is done.
struct AudioEngine::Load {
    std::string name;
    std::string path;
    std::shared_ptr<Device> device;
    BackgroundWorker::Task task;
    std::atomic<bool> cancel{false};  // set when the engine ends: the decode stops
    // ---- written by the job ----
    std::string failure;  // a log line when the sound cannot play
    std::string warning;  // a log line when it plays, but not all of it
    std::vector<std::int16_t> pcm;  // when the buffer is made on the frame thread
    std::uint32_t buffer = 0;
    std::size_t frames = 0;

    void run();
};

// The output, opened on the worker: every decode posted after it finds it open.
struct AudioEngine::Device {
    std::string name;  // "openal", "loopback" or "none"
    std::unique_ptr<audio::Backend> out;  // set by the job
    bool anyThread = false;               // set by the job: buffers may be made by the worker
    BackgroundWorker::Task task;
};

struct AudioEngine::Sound {
    std::uint32_t buffer = 0;
    std::size_t frames = 0;
    bool ok = false;
    std::shared_ptr<Load> load;  // while decoding
    bool ready() const { return !load; }
};

struct AudioEngine::Voice {
    unsigned id = 0;
    Play state = Play::Free;
    bool loop = false;
    bool cue = false;  // spared by the all-effects calls
    std::uint64_t serial = 0;  // start order, for choosing a voice to take over
    Sound* waitingFor = nullptr;  // not started yet: its sound is still decoding
    double askedAt = 0.0;         // when it was asked to play (real-time clock)
    std::uint32_t buffer = 0;     // the output's buffer it was started with
};

// Where the worker's first job waits until it is let go.
struct AudioEngine::Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void letGo() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

struct AudioEngine::State {
    std::string chosen;  // from selectBackend; empty: $SPROUT_AUDIO or "openal"
    bool wait = true;
    std::shared_ptr<Device> device;
    audio::Backend* out = nullptr;  // device->out once its task is done
    std::map<std::string, Sound, std::less<>> sounds;
    std::vector<Sound*> loading;  // sounds whose decode is not taken in yet
    std::array<Voice, kEffectVoices> voices{};
    std::uint64_t serial = 0;
    unsigned lastId = 0;
    float effectsVolume = 1.f;
    float musicVolume = 1.f;
    Play music = Play::Free;
    bool musicLoop = false;
    // The music plays from a stream; `musicPending` while it is still opening
    // (it starts on the voice once open). `nextTrack`: a stream opened ahead
    // of its play call (prefetchMusic).
    std::unique_ptr<audio::MusicStream> track;
    std::unique_ptr<audio::MusicStream> nextTrack;
    bool musicPending = false;
    std::array<unsigned, kEffectVoices> finished{};  // scratch for update()
    // Set while the worker waits at the head of its queue for the launch's
    // frames (holdWorkUntilFirstFrame); updates seen since.
    std::shared_ptr<Gate> gate;
    int updatesSinceHold = 0;
    // Declared last, so it is destroyed first: a queued job never outlives
    // what it writes to.
    BackgroundWorker worker;
};

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Reads and decodes one file; runs on the worker. Log lines are kept for the
// frame thread, which says them when it takes the result in, so the log and
// the trace keep the frame thread's order.
void AudioEngine::Load::run() {
    if (cancel.load()) return;
    const char* n = name.c_str();
    char line[512];
    FileUtils::FileRead file = FileUtils::readFile(path, audio::kMaxFileBytes);
    if (!file.ok()) {
        std::snprintf(line, sizeof line, "cannot read sound file \"%s\" (%s); it plays as silence", n,
                      file.why(audio::kMaxFileBytes).c_str());
        failure = line;
        return;
    }
    if (cancel.load()) return;
    audio::DecodedSound d = audio::decodeAudio(file.bytes.data(), file.bytes.size(), &cancel);
    if (!d.ok) {
        std::snprintf(line, sizeof line, "cannot decode \"%s\": %s; it plays as silence", n, d.error.c_str());
        failure = line;
        return;
    }
    if (d.cutShort) {
        std::snprintf(line, sizeof line, "\"%s\" ends early (%zu of the %zu frames it states decode); it plays what there is",
                      n, d.frames(), d.statedFrames);
        warning = line;
    }
    frames = d.frames();
    if (device->anyThread) {
        buffer = device->out->createBuffer(d.pcm.data(), frames);
    } else {
        pcm = std::move(d.pcm);
    }
}

AudioEngine& AudioEngine::instance() { return Engine::current().audio(); }

AudioEngine::AudioEngine() : s_(std::make_unique<State>()) {}

AudioEngine::~AudioEngine() { shutdown(); }

void AudioEngine::openDevice() {
    if (s_->device) return;
    auto dev = std::make_shared<Device>();
    std::string name = s_->chosen;
    if (name.empty()) {
        const char* env = std::getenv("SPROUT_AUDIO");
        name = env && *env ? env : "openal";
    }
    if (name != "openal" && name != "loopback" && name != "none") {
        logEngine("audio: unknown output \"%s\"; using openal", name.c_str());
        name = "openal";
    }
    dev->name = name;
#ifndef __EMSCRIPTEN__
    if (name != "none") audio::prepareOpenAl();
#endif
    // Opening a sound device can take tens of milliseconds (the sound server,
    // the driver's probing): never on the frame thread.
    dev->task = s_->worker.post([d = dev.get()] {
#ifdef __EMSCRIPTEN__
        if (d->name != "none") d->out = audio::makeWebAudioBackend(kEffectVoices + 1, kMusicVoice);
#else
        if (d->name != "none") d->out = audio::makeOpenAlBackend(d->name == "loopback", kEffectVoices + 1);
#endif
        if (!d->out) d->out = audio::makeSilentBackend(kEffectVoices + 1);
        d->anyThread = d->out->buffersFromAnyThread();
    });
    s_->device = std::move(dev);
}

void AudioEngine::holdWorkUntilFirstFrame() {
    if (s_->gate) return;
    s_->gate = std::make_shared<Gate>();
    s_->updatesSinceHold = 0;
    s_->worker.post([g = s_->gate] { g->wait(); });
}

void AudioEngine::letHeldWorkGo() {
    if (!s_->gate) return;
    s_->gate->letGo();
    s_->gate.reset();
}

audio::Backend* AudioEngine::output(bool wait) {
    if (s_->out) return s_->out;
    openDevice();
    if (wait) {
        letHeldWorkGo();
        s_->device->task.wait();
    } else if (!s_->device->task.done()) {
        return nullptr;
    }
    s_->out = s_->device->out.get();
#ifndef __EMSCRIPTEN__
    if (s_->device->name != "none") audio::finishOpenAlSetup();
#endif
    return s_->out;
}

std::string_view AudioEngine::backendName() { return backend()->name(); }

void AudioEngine::setWaitForDecodes(bool wait) {
    s_->wait = wait;
    openDevice();
}

bool AudioEngine::waitsForDecodes() const { return s_->wait; }

BackgroundWorker& AudioEngine::decodingThread() {
    letHeldWorkGo();  // whoever posts there expects it to run
    return s_->worker;
}

AudioEngine::Sound& AudioEngine::sound(std::string_view file) {
    if (auto it = s_->sounds.find(file); it != s_->sounds.end()) return it->second;
    ++decodeCount_;
    const std::string name(file);
    Sound& snd = s_->sounds.emplace(name, Sound{}).first->second;
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        logEngine("audio: sound file \"%s\" not found; it plays as silence", name.c_str());
        return snd;
    }
    openDevice();
    auto load = std::make_shared<Load>();
    load->name = name;
    load->path = std::move(path);
    load->device = s_->device;
    load->task = s_->worker.post([l = load.get()] { l->run(); });
    snd.load = std::move(load);
    s_->loading.push_back(&snd);
    return snd;
}

// Makes the sound's buffer (when the worker could not), says the decode's log
// lines, and drops the finished load.
void AudioEngine::takeIn(Sound& snd) {
    Load& l = *snd.load;
    audio::Backend* out = output(true);  // open: the device's job ran before this one
    if (!l.failure.empty()) {
        logEngine("audio: %s", l.failure.c_str());
    } else {
        if (!l.warning.empty()) logEngine("audio: %s", l.warning.c_str());
        snd.buffer = l.buffer;
        if (!snd.buffer && !l.pcm.empty()) snd.buffer = out->createBuffer(l.pcm.data(), l.frames);
        snd.frames = l.frames;
        snd.ok = snd.buffer != 0;
        if (!snd.ok) logEngine("audio: no room for \"%s\" in the output; it plays as silence", l.name.c_str());
    }
    snd.load.reset();
    s_->loading.erase(std::remove(s_->loading.begin(), s_->loading.end(), &snd), s_->loading.end());
}

// True when the sound can be used now: decoded and taken in. A sound the call
// needs is waited for when the engine waits for decodes.
bool AudioEngine::settle(Sound& snd, bool need) {
    if (snd.ready()) return true;
    if (need && s_->wait) {
        letHeldWorkGo();
        snd.load->task.wait();
    }
    if (!snd.load->task.done()) return false;
    takeIn(snd);
    return true;
}

void AudioEngine::finishDecodes() {
    letHeldWorkGo();
    while (!s_->loading.empty()) {
        Sound& snd = *s_->loading.front();
        snd.load->task.wait();
        takeIn(snd);
    }
    for (const auto* t : {&s_->track, &s_->nextTrack}) {
        if (*t) (*t)->waitOpen();
    }
    startWaiting(secondsNow());
}

AudioEngine::Voice* AudioEngine::findVoice(unsigned id) const {
    if (id == 0) return nullptr;
    for (Voice& v : s_->voices) {
        if (v.id == id && v.state != Play::Free) return &v;
    }
    return nullptr;
}

void AudioEngine::release(Voice& v) {
    v.state = Play::Free;
    v.id = 0;
    v.waitingFor = nullptr;
    v.cue = false;
    v.buffer = 0;
}

// A free voice, or, when all are busy, the one whose loss is heard least: the
// oldest one-shot, else the oldest loop, else the oldest paused effect.
int AudioEngine::freeVoice() {
    int best = -1;
    auto rank = [](const Voice& v) { return v.state == Play::Paused ? 2 : (v.loop ? 1 : 0); };
    for (int i = 0; i < kEffectVoices; ++i) {
        const Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (v.state == Play::Free) return i;
        if (best < 0) {
            best = i;
            continue;
        }
        const Voice& b = s_->voices[static_cast<std::size_t>(best)];
        if (rank(v) < rank(b) || (rank(v) == rank(b) && v.serial < b.serial)) best = i;
    }
    Voice& victim = s_->voices[static_cast<std::size_t>(best)];
    logEngine("audio: all %d voices busy; effect %u stopped for a new one", kEffectVoices, victim.id);
    if (!victim.waitingFor) s_->out->stop(best);
    release(victim);
    return best;
}

void AudioEngine::startVoice(int i, const Sound& snd) {
    Voice& v = s_->voices[static_cast<std::size_t>(i)];
    v.waitingFor = nullptr;
    v.buffer = snd.buffer;
    s_->out->start(i, snd.buffer, snd.frames, v.loop, deviceGain(s_->effectsVolume));
}

void AudioEngine::releaseEffectsExcept(const std::vector<std::string_view>& keep) {
    audio::Backend* out = s_->out;
    if (!out) return;  // no output: no buffers
    for (auto it = s_->sounds.begin(); it != s_->sounds.end();) {
        Sound& snd = it->second;
        // Failed files stay known (they are logged once); decodes in flight
        // are taken in first.
        bool held = !snd.ready() || !snd.buffer ||
                    std::find(keep.begin(), keep.end(), std::string_view(it->first)) != keep.end();
        for (const Voice& v : s_->voices)
            held = held || (v.state != Play::Free && (v.buffer == snd.buffer || v.waitingFor == &snd));
        if (held) {
            ++it;
            continue;
        }
        out->deleteBuffer(snd.buffer);
        it = s_->sounds.erase(it);
    }
}

// Puts the opened track on the music voice, or drops it (logged) when it
// cannot play.
void AudioEngine::startMusic() {
    s_->musicPending = false;
    if (const std::string& why = s_->track->failure(); !why.empty()) {
        logEngine("audio: %s", why.c_str());
        // Known bad from now on, as a failed effect is: said once.
        Sound& snd = s_->sounds[s_->track->name()];
        snd.ok = false;
        s_->track.reset();
        s_->music = Play::Free;
        return;
    }
    audio::Backend* out = output(true);
    out->startStream(kMusicVoice, s_->musicVolume);
    feedMusic();
}

// Hands the output as many decoded chunks as it has room for.
void AudioEngine::feedMusic() {
    audio::MusicStream& m = *s_->track;
    audio::Backend* out = s_->out;
    m.pump();
    for (int room = out->streamRoom(kMusicVoice); room > 0; --room) {
        const audio::MusicStream::Chunk* c = m.peek();
        if (!c) break;
        if (c->frames > 0) out->queueChunk(kMusicVoice, c->pcm, c->frames);
        if (c->last) out->endStream(kMusicVoice);
        m.pop();
        m.pump();
    }
}

bool AudioEngine::musicOnVoice() const { return s_->track && !s_->musicPending && s_->music != Play::Free; }

// Stops the music voice and lets its stream go.
void AudioEngine::endMusic() {
    if (musicOnVoice()) s_->out->stop(kMusicVoice);
    s_->music = Play::Free;
    s_->musicPending = false;
    s_->track.reset();
}

// The stream for `file`: the one opened ahead when it is that file, else a
// new one. Null when the file cannot play (said once per file).
std::unique_ptr<audio::MusicStream> AudioEngine::openTrack(std::string_view file) {
    if (s_->nextTrack && s_->nextTrack->name() == file) return std::move(s_->nextTrack);
    if (auto it = s_->sounds.find(file); it != s_->sounds.end() && it->second.ready() && !it->second.ok) {
        return nullptr;  // a file already known not to play
    }
    ++decodeCount_;
    const std::string name(file);
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        logEngine("audio: sound file \"%s\" not found; it plays as silence", name.c_str());
        s_->sounds[name].ok = false;
        return nullptr;
    }
    openDevice();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const bool threaded = false;
#else
    // A real-time output plays on whether frames come or not: its chunks are
    // decoded on a thread of their own. A loopback device plays only as it is
    // rendered, and its chunks are decoded right before.
    const bool threaded = s_->device->name != "loopback";
#endif
    return std::make_unique<audio::MusicStream>(name, std::move(path), s_->musicLoop, threaded, s_->worker);
}

// Starts (or drops) what waited for a decode that is now taken in.
void AudioEngine::startWaiting(double now) {
    for (int i = 0; i < kEffectVoices; ++i) {
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (!v.waitingFor || !v.waitingFor->ready() || v.state != Play::Playing) continue;
        if (!v.waitingFor->ok) {
            release(v);  // a sound that cannot play: silence that ends at once, never "finished"
        } else if (!v.loop && now - v.askedAt > kLateStartSeconds) {
            const auto it = std::find_if(s_->sounds.begin(), s_->sounds.end(),
                                         [&](const auto& e) { return &e.second == v.waitingFor; });
            logEngine("audio: effect %u (\"%s\") was still decoding %.0f ms after it was asked for; dropped", v.id,
                      it != s_->sounds.end() ? it->first.c_str() : "?", (now - v.askedAt) * 1000.0);
            release(v);
        } else {
            startVoice(i, *v.waitingFor);
        }
    }
    if (s_->musicPending && s_->music == Play::Playing && s_->track->opened()) startMusic();
}

// ---- background music ----

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    endMusic();
    s_->musicLoop = loop;
    s_->track = openTrack(file);
    if (s_->track) {
        s_->track->setLoop(loop);
        s_->music = Play::Playing;
        s_->musicPending = true;
        if (s_->wait) {
            letHeldWorkGo();
            s_->track->waitOpen();
        }
        if (s_->track->opened()) startMusic();  // else update() starts it once open
    }
    if (trace::active()) {
        trace::emit("audio", "playBackgroundMusic", trace::Fields().add("file", file).add("loop", loop).str());
    }
}

void AudioEngine::stopBackgroundMusic() {
    endMusic();
    traceCall("stopBackgroundMusic");
}

void AudioEngine::pauseBackgroundMusic() {
    if (s_->music == Play::Playing) {
        if (s_->musicPending) s_->music = Play::Paused;
        else if (s_->out->pause(kMusicVoice)) s_->music = Play::Paused;
        else endMusic();
    }
    traceCall("pauseBackgroundMusic");
}

void AudioEngine::resumeBackgroundMusic() {
    if (s_->music == Play::Paused) {
        if (s_->musicPending) s_->music = Play::Playing;
        else if (s_->out->resume(kMusicVoice)) s_->music = Play::Playing;
        else endMusic();
    }
    traceCall("resumeBackgroundMusic");
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    s_->musicVolume = v > 0.f ? std::min(v, 1.f) : 0.f;  // NaN too is silence
    if (s_->out) s_->out->setGain(kMusicVoice, s_->musicVolume);
    traceVolume("setBackgroundMusicVolume", v);
}

float AudioEngine::backgroundMusicVolume() const { return s_->musicVolume; }

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (s_->music != Play::Playing) return false;
    return s_->musicPending || !s_->out->finished(kMusicVoice);
}

// ---- effects ----

unsigned AudioEngine::playEffect(std::string_view file, bool loop) {
    Sound& snd = sound(file);
    const bool ready = settle(snd, true);
    if (++s_->lastId == 0) ++s_->lastId;  // 0 means "no effect" to the screens
    const unsigned id = s_->lastId;
    if (!ready || snd.ok) {
        const int i = freeVoice();
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        v.id = id;
        v.state = Play::Playing;
        v.loop = loop;
        v.serial = ++s_->serial;
        if (ready) {
            startVoice(i, snd);
        } else {
            v.waitingFor = &snd;
            v.askedAt = secondsNow();
        }
    }
    if (trace::active()) {
        trace::emit("audio", "playEffect",
                    trace::Fields().add("file", file).add("loop", loop).add("id", id).str());
    }
    return id;
}

int AudioEngine::indexOf(const Voice& v) const { return static_cast<int>(&v - s_->voices.data()); }

// A voice still waiting for its sound only changes state; it starts (or not)
// once the sound is in.
void AudioEngine::pauseVoice(Voice& v) {
    if (v.waitingFor || s_->out->pause(indexOf(v))) v.state = Play::Paused;
    else release(v);  // it had ended in the meantime
}

void AudioEngine::resumeVoice(Voice& v) {
    if (v.waitingFor) {
        v.state = Play::Playing;
        v.askedAt = secondsNow();
    } else if (s_->out->resume(indexOf(v))) {
        v.state = Play::Playing;
    } else {
        release(v);
    }
}

void AudioEngine::stopVoice(Voice& v) {
    if (!v.waitingFor) s_->out->stop(indexOf(v));
    release(v);
}

void AudioEngine::pauseEffect(unsigned id) {
    if (Voice* v = findVoice(id); v && v->state == Play::Playing) pauseVoice(*v);
    traceId("pauseEffect", id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (Voice* v = findVoice(id); v && v->state == Play::Paused) resumeVoice(*v);
    traceId("resumeEffect", id);
}

void AudioEngine::stopEffect(unsigned id) {
    if (Voice* v = findVoice(id)) stopVoice(*v);
    traceId("stopEffect", id);
}

unsigned AudioEngine::playCue(std::string_view file) {
    const unsigned id = playEffect(file, false);
    if (Voice* v = findVoice(id)) v->cue = true;
    return id;
}

void AudioEngine::pauseAllEffects(bool cuesToo) {
    for (Voice& v : s_->voices) {
        if (v.state == Play::Playing && (!v.cue || cuesToo)) pauseVoice(v);
    }
    traceCall("pauseAllEffects");
}

void AudioEngine::resumeAllEffects(bool cuesToo) {
    for (Voice& v : s_->voices) {
        if (v.state == Play::Paused && (!v.cue || cuesToo)) resumeVoice(v);
    }
    traceCall("resumeAllEffects");
}

void AudioEngine::stopAllEffects() {
    for (Voice& v : s_->voices) {
        if (v.state != Play::Free && !v.cue) stopVoice(v);
    }
    traceCall("stopAllEffects");
}

void AudioEngine::setEffectsVolume(float v) {
    s_->effectsVolume = v;
    if (s_->out) {
        const float gain = deviceGain(v);
        for (int i = 0; i < kEffectVoices; ++i) {
            const Voice& voice = s_->voices[static_cast<std::size_t>(i)];
            if (voice.state != Play::Free && !voice.waitingFor) s_->out->setGain(i, gain);
        }
    }
    traceVolume("setEffectsVolume", v);
}

float AudioEngine::effectsVolume() const { return s_->effectsVolume; }

void AudioEngine::prefetch(std::string_view file) { sound(file); }

void AudioEngine::prefetchMusic(std::string_view file) {
    if (s_->nextTrack && s_->nextTrack->name() == file) return;
    s_->nextTrack.reset();
    s_->nextTrack = openTrack(file);
}

void AudioEngine::preloadEffect(std::string_view file) {
    sound(file);
    if (trace::active()) trace::emit("audio", "preloadEffect", trace::Fields().add("file", file).str());
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    const Voice* v = findVoice(id);
    return v && v->state == Play::Playing && (v->waitingFor || !s_->out->finished(indexOf(*v)));
}

bool AudioEngine::isEffectPaused(unsigned id) const {
    const Voice* v = findVoice(id);
    return v && v->state == Play::Paused;
}

int AudioEngine::heldVoices() const {
    if (!s_->out) return 0;
    return static_cast<int>(std::count_if(s_->voices.begin(), s_->voices.end(),
                                          [](const Voice& v) { return v.state != Play::Free; }));
}

int AudioEngine::activeVoices() const {
    int n = 0;
    for (const Voice& v : s_->voices) {
        if (v.state == Play::Paused || (v.state == Play::Playing && (v.waitingFor || !s_->out->finished(indexOf(v)))))
            ++n;
    }
    return n;
}

void AudioEngine::update() {
    if (s_->gate && ++s_->updatesSinceHold > kMostUpdatesHeld) letHeldWorkGo();
    if (!s_->wait) {
        // Decodes are taken in here, at the start of a frame, and only in real
        // time: a waiting engine takes each in at the call that needs it.
        bool any = false;
        for (std::size_t k = 0; k < s_->loading.size();) {
            Sound* snd = s_->loading[k];
            if (snd->load->task.done()) {
                takeIn(*snd);  // removes it from the list
                any = true;
            } else {
                ++k;
            }
        }
        if (any || s_->out) startWaiting(secondsNow());
    }
    if (!s_->out) return;
    std::size_t ended = 0;
    for (int i = 0; i < kEffectVoices; ++i) {
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (v.state != Play::Playing || v.waitingFor) continue;
        if (s_->out->dropped(i)) {
            // The output refused it (a browser before the page's first
            // touch): it never played, so it is not reported finished.
            s_->out->stop(i);
            release(v);
            continue;
        }
        if (!s_->out->finished(i)) continue;
        s_->finished[ended++] = v.id;
        s_->out->stop(i);
        release(v);
    }
    if (musicOnVoice()) {
        if (s_->music == Play::Playing && s_->out->finished(kMusicVoice)) endMusic();
        else feedMusic();
    }
    if (ended > 0 && trace::active()) {
        std::string ids = "[";
        for (std::size_t k = 0; k < ended; ++k) {
            if (k) ids += ',';
            ids += std::to_string(s_->finished[k]);
        }
        ids += ']';
        trace::emit("audio", "update", trace::Fields().addRaw("finished", ids).str());
    }
}

// ---- output ----

void AudioEngine::shutdown() {
    // Every queued job runs to its end first (told to stop early): none may
    // write to what goes here.
    for (Sound* snd : s_->loading) snd->load->cancel = true;
    s_->track.reset();
    s_->nextTrack.reset();
    s_->musicPending = false;
    letHeldWorkGo();
    s_->worker.waitIdle();
    audio::Backend* out = s_->device ? s_->device->out.get() : nullptr;
    if (out) {
        for (int i = 0; i <= kEffectVoices; ++i) out->stop(i);
        for (auto& entry : s_->sounds) {
            const Sound& snd = entry.second;
            const std::uint32_t b = snd.load ? snd.load->buffer : snd.buffer;
            if (b) out->deleteBuffer(b);
        }
    }
    s_->sounds.clear();
    s_->loading.clear();
    s_->out = nullptr;
    s_->device.reset();
    for (Voice& v : s_->voices) v = Voice{};
    s_->music = Play::Free;
    s_->effectsVolume = 1.f;
    s_->musicVolume = 1.f;
    decodeCount_ = 0;
}

void AudioEngine::end() {
    shutdown();
    traceCall("end");
}

void AudioEngine::selectBackend(std::string_view name) {
    AudioEngine& e = instance();
    if (e.s_->device) e.shutdown();
    if (name == "openal" || name == "loopback" || name == "none") {
        e.s_->chosen = std::string(name);
    } else {
        logEngine("audio: unknown output \"%.*s\"; using openal", static_cast<int>(name.size()), name.data());
        e.s_->chosen = "openal";
    }
    if (trace::active()) trace::emit("audio", "selectBackend", trace::Fields().add("name", name).str());
}

// Renders in steps of at most one chunk, handing the music its next chunks
// before each, so a streamed track never runs dry however much is asked.
bool AudioEngine::renderLoopback(float* out, int frames) {
    if (!out || frames <= 0) return false;
    audio::Backend* b = backend();
    constexpr int kStep = static_cast<int>(audio::MusicStream::kChunkFrames);
    while (frames > 0) {
        if (musicOnVoice()) feedMusic();
        const int n = std::min(frames, kStep);
        if (!b->render(out, n)) return false;
        out += 2 * n;
        frames -= n;
    }
    return true;
}

int AudioEngine::deviceLatencyFrames() { return backend()->deviceLatencyFrames(); }

int AudioEngine::devicePeriodFrames() { return backend()->devicePeriodFrames(); }

}  // namespace sprout
