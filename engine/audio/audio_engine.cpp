#include "audio/audio_engine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "audio/audio_backend.h"
#include "audio/audio_decoder.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "base/trace.h"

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
    char buf[32];
    const char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    double d = static_cast<double>(v);  // NaN and infinities stay as they are
    std::from_chars(buf, end, d);
    return d;
}
void traceVolume(const char* name, float v) {
    if (trace::active()) trace::emit("audio", name, trace::Fields().add("volume", asWritten(v)).str());
}

}  // namespace

struct AudioEngine::Sound {
    std::uint32_t buffer = 0;
    std::size_t frames = 0;
    bool ok = false;
};

struct AudioEngine::Voice {
    unsigned id = 0;
    Play state = Play::Free;
    bool loop = false;
    std::uint64_t serial = 0;  // start order, for choosing a voice to take over
};

struct AudioEngine::State {
    std::string chosen;  // from selectBackend; empty: $SPROUT_AUDIO or "openal"
    std::unique_ptr<audio::Backend> out;
    std::map<std::string, Sound, std::less<>> sounds;
    std::array<Voice, kEffectVoices> voices{};
    std::uint64_t serial = 0;
    unsigned lastId = 0;
    float effectsVolume = 1.f;
    float musicVolume = 1.f;
    Play music = Play::Free;
    std::array<unsigned, kEffectVoices> finished{};  // scratch for update()
};

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : s_(std::make_unique<State>()) {}

AudioEngine::~AudioEngine() { shutdown(); }

audio::Backend* AudioEngine::backend() {
    if (s_->out) return s_->out.get();
    std::string name = s_->chosen;
    if (name.empty()) {
        const char* env = std::getenv("SPROUT_AUDIO");
        name = env && *env ? env : "openal";
    }
    if (name != "openal" && name != "loopback" && name != "none") {
        logEngine("audio: unknown output \"%s\"; using openal", name.c_str());
        name = "openal";
    }
    if (name != "none") s_->out = audio::makeOpenAlBackend(name == "loopback", kEffectVoices + 1);
    if (!s_->out) s_->out = audio::makeSilentBackend(kEffectVoices + 1);
    return s_->out.get();
}

std::string_view AudioEngine::backendName() { return backend()->name(); }

const AudioEngine::Sound& AudioEngine::sound(std::string_view file) {
    if (auto it = s_->sounds.find(file); it != s_->sounds.end()) return it->second;
    ++decodeCount_;
    const std::string name(file);
    Sound snd;
    const std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        logEngine("audio: sound file \"%s\" not found; it plays as silence", name.c_str());
    } else if (FileUtils::FileRead file = FileUtils::readFile(path, audio::kMaxFileBytes); !file.ok()) {
        logEngine("audio: cannot read sound file \"%s\" (%s); it plays as silence", name.c_str(),
                  file.why(audio::kMaxFileBytes).c_str());
    } else {
        audio::DecodedSound d = audio::decodeAudio(file.bytes.data(), file.bytes.size());
        if (!d.ok) {
            logEngine("audio: cannot decode \"%s\": %s; it plays as silence", name.c_str(), d.error.c_str());
        } else {
            if (d.cutShort) {
                logEngine("audio: \"%s\" ends early (%zu of the %zu frames it states decode); it plays what there is",
                          name.c_str(), d.frames(), d.statedFrames);
            }
            snd.buffer = backend()->createBuffer(d.pcm.data(), d.frames());
            snd.frames = d.frames();
            snd.ok = snd.buffer != 0;
            if (!snd.ok) logEngine("audio: no room for \"%s\" in the output; it plays as silence", name.c_str());
        }
    }
    return s_->sounds.emplace(name, snd).first->second;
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
    backend()->stop(best);
    release(victim);
    return best;
}

// ---- background music ----

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    audio::Backend* out = backend();
    if (s_->music != Play::Free) out->stop(kMusicVoice);
    s_->music = Play::Free;
    const Sound& snd = sound(file);
    if (snd.ok) {
        out->start(kMusicVoice, snd.buffer, snd.frames, loop, s_->musicVolume);
        s_->music = Play::Playing;
    }
    if (trace::active()) {
        trace::emit("audio", "playBackgroundMusic", trace::Fields().add("file", file).add("loop", loop).str());
    }
}

void AudioEngine::stopBackgroundMusic() {
    if (s_->music != Play::Free) backend()->stop(kMusicVoice);
    s_->music = Play::Free;
    traceCall("stopBackgroundMusic");
}

void AudioEngine::pauseBackgroundMusic() {
    if (s_->music == Play::Playing) s_->music = backend()->pause(kMusicVoice) ? Play::Paused : Play::Free;
    traceCall("pauseBackgroundMusic");
}

void AudioEngine::resumeBackgroundMusic() {
    if (s_->music == Play::Paused) s_->music = backend()->resume(kMusicVoice) ? Play::Playing : Play::Free;
    traceCall("resumeBackgroundMusic");
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    s_->musicVolume = v > 0.f ? std::min(v, 1.f) : 0.f;  // NaN too is silence
    if (s_->out) s_->out->setGain(kMusicVoice, s_->musicVolume);
    traceVolume("setBackgroundMusicVolume", v);
}

float AudioEngine::backgroundMusicVolume() const { return s_->musicVolume; }

bool AudioEngine::isBackgroundMusicPlaying() const {
    return s_->music == Play::Playing && !(s_->out && s_->out->finished(kMusicVoice));
}

// ---- effects ----

unsigned AudioEngine::playEffect(std::string_view file, bool loop) {
    audio::Backend* out = backend();
    const Sound& snd = sound(file);
    if (++s_->lastId == 0) ++s_->lastId;  // 0 means "no effect" to the screens
    const unsigned id = s_->lastId;
    if (snd.ok) {
        const int i = freeVoice();
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        v.id = id;
        v.state = Play::Playing;
        v.loop = loop;
        v.serial = ++s_->serial;
        out->start(i, snd.buffer, snd.frames, loop, deviceGain(s_->effectsVolume));
    }
    if (trace::active()) {
        trace::emit("audio", "playEffect",
                    trace::Fields().add("file", file).add("loop", loop).add("id", id).str());
    }
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    if (Voice* v = findVoice(id); v && v->state == Play::Playing) {
        if (backend()->pause(static_cast<int>(v - s_->voices.data()))) {
            v->state = Play::Paused;
        } else {
            release(*v);
        }
    }
    traceId("pauseEffect", id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (Voice* v = findVoice(id); v && v->state == Play::Paused) {
        if (backend()->resume(static_cast<int>(v - s_->voices.data()))) {
            v->state = Play::Playing;
        } else {
            release(*v);
        }
    }
    traceId("resumeEffect", id);
}

void AudioEngine::stopEffect(unsigned id) {
    if (Voice* v = findVoice(id)) {
        backend()->stop(static_cast<int>(v - s_->voices.data()));
        release(*v);
    }
    traceId("stopEffect", id);
}

void AudioEngine::pauseAllEffects() {
    for (int i = 0; i < kEffectVoices; ++i) {
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (v.state != Play::Playing) continue;
        if (backend()->pause(i)) {
            v.state = Play::Paused;
        } else {
            release(v);
        }
    }
    traceCall("pauseAllEffects");
}

void AudioEngine::resumeAllEffects() {
    for (int i = 0; i < kEffectVoices; ++i) {
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (v.state != Play::Paused) continue;
        if (backend()->resume(i)) {
            v.state = Play::Playing;
        } else {
            release(v);
        }
    }
    traceCall("resumeAllEffects");
}

void AudioEngine::stopAllEffects() {
    for (int i = 0; i < kEffectVoices; ++i) {
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (v.state == Play::Free) continue;
        backend()->stop(i);
        release(v);
    }
    traceCall("stopAllEffects");
}

void AudioEngine::setEffectsVolume(float v) {
    s_->effectsVolume = v;
    if (s_->out) {
        const float gain = deviceGain(v);
        for (int i = 0; i < kEffectVoices; ++i) {
            if (s_->voices[static_cast<std::size_t>(i)].state != Play::Free) s_->out->setGain(i, gain);
        }
    }
    traceVolume("setEffectsVolume", v);
}

float AudioEngine::effectsVolume() const { return s_->effectsVolume; }

void AudioEngine::preloadEffect(std::string_view file) {
    backend();
    sound(file);
    if (trace::active()) trace::emit("audio", "preloadEffect", trace::Fields().add("file", file).str());
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    const Voice* v = findVoice(id);
    return v && v->state == Play::Playing && !s_->out->finished(static_cast<int>(v - s_->voices.data()));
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
    for (int i = 0; i < kEffectVoices; ++i) {
        const Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (v.state == Play::Paused || (v.state == Play::Playing && !s_->out->finished(i))) ++n;
    }
    return n;
}

void AudioEngine::update() {
    if (!s_->out) return;
    std::size_t ended = 0;
    for (int i = 0; i < kEffectVoices; ++i) {
        Voice& v = s_->voices[static_cast<std::size_t>(i)];
        if (v.state != Play::Playing || !s_->out->finished(i)) continue;
        s_->finished[ended++] = v.id;
        s_->out->stop(i);
        release(v);
    }
    if (s_->music == Play::Playing && s_->out->finished(kMusicVoice)) {
        s_->out->stop(kMusicVoice);
        s_->music = Play::Free;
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
    if (s_->out) {
        for (int i = 0; i <= kEffectVoices; ++i) s_->out->stop(i);
        for (auto& entry : s_->sounds) {
            if (entry.second.buffer) s_->out->deleteBuffer(entry.second.buffer);
        }
        s_->out.reset();
    }
    s_->sounds.clear();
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
    if (e.s_->out) e.shutdown();
    if (name == "openal" || name == "loopback" || name == "none") {
        e.s_->chosen = std::string(name);
    } else {
        logEngine("audio: unknown output \"%.*s\"; using openal", static_cast<int>(name.size()), name.data());
        e.s_->chosen = "openal";
    }
    if (trace::active()) trace::emit("audio", "selectBackend", trace::Fields().add("name", name).str());
}

bool AudioEngine::renderLoopback(float* out, int frames) {
    if (!out || frames <= 0) return false;
    return backend()->render(out, frames);
}

int AudioEngine::deviceLatencyFrames() { return backend()->deviceLatencyFrames(); }

}  // namespace sprout
