// Output through the browser's Web Audio: one AudioBuffer per decoded sound, a
// buffer source and a gain node per started voice. Browsers keep an audio
// context suspended until the page's first touch, click or key; until then the
// music voice waits and starts from its beginning when the context runs, and a
// sound effect is dropped (reported through dropped(), never as finished).
// Without Web Audio (node) there is no output and the engine uses silence.

#include <emscripten.h>

#include "audio/audio_backend.h"
#include "audio/audio_decoder.h"
#include "base/log.h"

namespace sprout::audio {

namespace {

// The JavaScript half: state lives in Module.sproutAudio; voices are indices.
// Voice states: 0 idle, 1 playing, 2 paused, 3 waiting for the context, 4 dropped.
EM_JS(int, webAudioOpen, (int voices, int musicVoice, int rate), {
    var AC = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!AC || typeof document === 'undefined') return 0;
    var ctx;
    try { ctx = new AC({sampleRate: rate}); } catch (e) {
        try { ctx = new AC(); } catch (e2) { return 0; }
    }
    var a = {ctx: ctx, buffers: [null], voices: [], music: musicVoice};
    for (var i = 0; i < voices; i++)
        a.voices.push({state: 0, src: null, gain: 1, buffer: 0, loop: false, offset: 0, startedAt: 0, ended: false});
    a.play = function(v, offset) {
        var voice = a.voices[v];
        var src = ctx.createBufferSource();
        src.buffer = a.buffers[voice.buffer];
        src.loop = voice.loop;
        var g = ctx.createGain();
        g.gain.value = voice.gain;
        src.connect(g);
        g.connect(ctx.destination);
        src.onended = function() { if (voice.src === src) voice.ended = true; };
        voice.src = src;
        voice.node = g;
        voice.ended = false;
        voice.startedAt = ctx.currentTime - offset;
        voice.state = 1;
        src.start(0, offset);
    };
    a.halt = function(voice) {
        if (voice.src) {
            voice.src.onended = null;
            try { voice.src.stop(); } catch (e) {}
            voice.src.disconnect();
            voice.node.disconnect();
        }
        voice.src = null;
        voice.node = null;
    };
    // The first touch, click or key lets the context run; the waiting music starts then.
    var unlock = function() { if (ctx.state !== 'running') ctx.resume(); };
    ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerdown'].forEach(function(ev) {
        document.addEventListener(ev, unlock, true);
    });
    ctx.onstatechange = function() {
        if (ctx.state !== 'running') return;
        a.voices.forEach(function(voice, v) { if (voice.state === 3) a.play(v, voice.offset); });
    };
    Module.sproutAudio = a;
    return 1;
});

EM_JS(void, webAudioClose, (), {
    var a = Module.sproutAudio;
    if (!a) return;
    a.voices.forEach(function(voice) { a.halt(voice); });
    a.ctx.onstatechange = null;
    a.ctx.close();
    Module.sproutAudio = null;
});

EM_JS(int, webAudioBuffer, (const std::int16_t* pcm, int frames, int rate), {
    var a = Module.sproutAudio;
    var b;
    try { b = a.ctx.createBuffer(2, Math.max(frames, 1), rate); } catch (e) { return 0; }
    var l = b.getChannelData(0), r = b.getChannelData(1);
    var base = pcm >> 1;
    for (var i = 0; i < frames; i++) {
        l[i] = HEAP16[base + 2 * i] / 32768;
        r[i] = HEAP16[base + 2 * i + 1] / 32768;
    }
    a.buffers.push(b);
    return a.buffers.length - 1;
});

EM_JS(void, webAudioDeleteBuffer, (int buffer), {
    var a = Module.sproutAudio;
    if (a && buffer > 0 && buffer < a.buffers.length) a.buffers[buffer] = null;
});

EM_JS(void, webAudioStart, (int v, int buffer, int loop, float gain), {
    var a = Module.sproutAudio, voice = a.voices[v];
    a.halt(voice);
    voice.buffer = buffer;
    voice.loop = !!loop;
    voice.gain = gain;
    voice.offset = 0;
    if (a.ctx.state === 'running') a.play(v, 0);
    else voice.state = v === a.music ? 3 : 4;
});

// 1 when the voice still has something to play.
EM_JS(int, webAudioPause, (int v), {
    var a = Module.sproutAudio, voice = a.voices[v];
    if (voice.state === 3) { voice.state = 2; return 1; }
    if (voice.state !== 1) return voice.state === 2 ? 1 : 0;
    if (voice.ended) { a.halt(voice); voice.state = 0; return 0; }
    var played = a.ctx.currentTime - voice.startedAt;
    var length = voice.src.buffer.duration;
    voice.offset = voice.loop ? played % length : Math.min(played, length);
    a.halt(voice);
    voice.state = 2;
    return 1;
});

EM_JS(int, webAudioResume, (int v), {
    var a = Module.sproutAudio, voice = a.voices[v];
    if (voice.state === 2) {
        if (a.ctx.state === 'running') a.play(v, voice.offset);
        else voice.state = 3;
    }
    return voice.state === 1 || voice.state === 3 ? 1 : 0;
});

EM_JS(void, webAudioStop, (int v), {
    var a = Module.sproutAudio, voice = a.voices[v];
    a.halt(voice);
    voice.state = 0;
});

EM_JS(void, webAudioGain, (int v, float gain), {
    var voice = Module.sproutAudio.voices[v];
    voice.gain = gain;
    if (voice.node) voice.node.gain.value = gain;
});

// 1 finished, 2 dropped, 0 neither.
EM_JS(int, webAudioEnded, (int v), {
    var voice = Module.sproutAudio.voices[v];
    if (voice.state === 4) return 2;
    return voice.state === 1 && voice.ended && !voice.loop ? 1 : 0;
});

class WebAudioBackend final : public Backend {
public:
    explicit WebAudioBackend(int voices) : voices_(voices) {}
    ~WebAudioBackend() override { webAudioClose(); }

    std::string_view name() const override { return "webaudio"; }
    int voiceCount() const override { return voices_; }

    std::uint32_t createBuffer(const std::int16_t* pcm, std::size_t frames) override {
        if (frames > 0x7fffffff) return 0;
        const int b = webAudioBuffer(pcm, static_cast<int>(frames), kSampleRate);
        return b > 0 ? static_cast<std::uint32_t>(b) : 0;
    }
    void deleteBuffer(std::uint32_t buffer) override { webAudioDeleteBuffer(static_cast<int>(buffer)); }

    void start(int voice, std::uint32_t buffer, std::size_t, bool loop, float gain) override {
        webAudioStart(voice, static_cast<int>(buffer), loop ? 1 : 0, gain);
    }
    bool pause(int voice) override { return webAudioPause(voice) != 0; }
    bool resume(int voice) override { return webAudioResume(voice) != 0; }
    void stop(int voice) override { webAudioStop(voice); }
    void setGain(int voice, float gain) override { webAudioGain(voice, gain); }
    bool finished(int voice) override { return webAudioEnded(voice) == 1; }
    bool dropped(int voice) override { return webAudioEnded(voice) == 2; }

private:
    int voices_;
};

}  // namespace

std::unique_ptr<Backend> makeWebAudioBackend(int voices, int musicVoice) {
    if (!webAudioOpen(voices, musicVoice, kSampleRate)) {
        logEngine("audio: no Web Audio here; no sound");
        return nullptr;
    }
    return std::make_unique<WebAudioBackend>(voices);
}

}  // namespace sprout::audio
