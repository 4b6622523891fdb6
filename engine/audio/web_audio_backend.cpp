// Output through the browser's Web Audio: one AudioBuffer per decoded sound, a
// buffer source and a gain node per started voice. Browsers keep an audio
// context suspended until the page's first touch, click or key; until then the
// music voice waits and starts from its beginning when the context runs, and a
// sound effect is dropped (reported through dropped(), never as finished).
// A streamed voice (the music) plays its chunks as buffer sources scheduled
// back to back on the context's clock, so they join without a gap; a chunk's
// buffer is used again once the clock has passed its end.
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
        // Some browsers refuse a requested rate, so the second try takes the device's own. Buffers
        // are still created with the rate passed in, and the browser resamples them when they
        // play.
        try { ctx = new AC(); } catch (e2) { return 0; }
    }
    var a = {ctx: ctx, buffers: [null], voices: [], music: musicVoice};
    for (var i = 0; i < voices; i++)
        a.voices.push({state: 0, src: null, gain: 1, buffer: 0, loop: false, offset: 0, startedAt: 0, ended: false});
    a.play = function(v, offset) {
        // Builds a fresh source every time, because a Web Audio source node can be started only
        // once; resuming is therefore a new play from a saved offset.
        var voice = a.voices[v];
        var src = ctx.createBufferSource();
        src.buffer = a.buffers[voice.buffer];
        src.loop = voice.loop;
        var g = ctx.createGain();
        g.gain.value = voice.gain;
        src.connect(g);
        g.connect(ctx.destination);
        // The event arrives later, when the voice may already hold another source; the comparison
        // keeps an old sound from marking the new one as ended.
        src.onended = function() { if (voice.src === src) voice.ended = true; };
        voice.src = src;
        voice.node = g;
        voice.ended = false;
        // Dated back by the offset, so clock minus startedAt is the position in the sound. Resumed
        // at clock 10 with offset 2, startedAt is 8, and a pause at 11 finds 3 seconds played.
        voice.startedAt = ctx.currentTime - offset;
        voice.state = 1;
        src.start(0, offset);
    };
    // Copies interleaved 16-bit PCM from the heap into a buffer's two channels.
    a.fill = function(b, pcm, frames) {
        var l = b.getChannelData(0), r = b.getChannelData(1);
        // The pointer is a byte address while HEAP16 counts in 16-bit units, hence the halving.
        var base = pcm >> 1;
        for (var i = 0; i < frames; i++) {
            // Brings -32768..32767 into -1 to just under 1. Frame 3 reads its left sample at base
            // + 6 and its right one at base + 7.
            l[i] = HEAP16[base + 2 * i] / 32768;
            r[i] = HEAP16[base + 2 * i + 1] / 32768;
        }
    };
    // ---- streamed voices ----
    a.schedule = function(voice, e) {
        var s = voice.stream;
        var src = ctx.createBufferSource();
        src.buffer = e.buf;
        src.connect(voice.node);
        // Normally the chunk starts where the last one ends. After the queue ran dry the cursor
        // lies in the past, so the clock wins: with cursor 5.0 and clock 5.2, a 0.1 second chunk
        // runs from 5.2 to 5.3.
        var when = Math.max(s.cursor, ctx.currentTime);
        // Counted from e.frames, not from the buffer's length: a reused buffer may be longer than
        // the chunk and hold old samples behind it.
        var dur = e.frames / e.buf.sampleRate - e.offset;
        src.start(when, e.offset, dur);
        e.src = src;
        e.when = when;
        e.end = when + dur;
        s.cursor = e.end;
    };
    a.streamPlay = function(voice) {
        // With the cursor at zero the first chunk starts at the current time, and each later one
        // follows the end that schedule() leaves in the cursor.
        voice.stream.cursor = 0;
        voice.state = 1;
        voice.stream.q.forEach(function(e) { a.schedule(voice, e); });
    };
    // Gives back the buffers of the chunks the clock has passed.
    a.reclaim = function(voice) {
        var s = voice.stream, t = ctx.currentTime;
        // A chunk without a source is not scheduled, and its end is zero or left from before a
        // pause, so it must not count as played. Chunks end in queue order, so the loop can stop
        // at the first unfinished one.
        while (s.q.length && s.q[0].src && s.q[0].end <= t) {
            var e = s.q.shift();
            e.src.disconnect();
            s.pool.push(e.buf);
        }
    };
    // Unschedules every chunk, keeping where the one playing had got to.
    a.streamHold = function(voice) {
        var s = voice.stream, t = ctx.currentTime;
        // Chunks already played through go back to the pool first; otherwise they would be held
        // and heard again on resume.
        a.reclaim(voice);
        s.q.forEach(function(e) {
            if (!e.src) return;
            // Only a chunk that has begun moves its offset. Scheduled at 10.0 and held at 10.3, it
            // resumes 0.3 seconds in; a later hold adds to that, as e.when is set anew by each
            // schedule.
            if (t > e.when) e.offset += t - e.when;
            try { e.src.stop(); } catch (err) {}
            e.src.disconnect();
            e.src = null;
        });
    };
    a.streamHalt = function(voice) {
        var s = voice.stream;
        if (!s || !s.on) return;
        a.streamHold(voice);
        // The pool outlives the stream, so the next stream on this voice can take these buffers
        // instead of creating new ones.
        s.q.forEach(function(e) { s.pool.push(e.buf); });
        s.q = [];
        s.on = false;
        voice.node.disconnect();
        voice.node = null;
    };
    a.halt = function(voice) {
        // Silences either kind of voice but leaves voice.state alone, so each caller sets the
        // state that fits: idle, paused or newly started.
        a.streamHalt(voice);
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
        // Listens in the capture phase, so a page handler that stops the event further down cannot
        // keep it from unlock.
        document.addEventListener(ev, unlock, true);
    });
    ctx.onstatechange = function() {
        if (ctx.state !== 'running') return;
        // Only waiting voices start here. Music paused during the wait has state 2 and stays
        // silent until it is resumed.
        a.voices.forEach(function(voice, v) {
            if (voice.state !== 3) return;
            if (voice.stream && voice.stream.on) a.streamPlay(voice);
            else a.play(v, voice.offset);
        });
    };
    Module.sproutAudio = a;
    return 1;
});

// The state handler is removed before close(), since closing is itself a state change.
EM_JS(void, webAudioClose, (), {
    var a = Module.sproutAudio;
    if (!a) return;
    a.voices.forEach(function(voice) { a.halt(voice); });
    a.ctx.onstatechange = null;
    a.ctx.close();
    Module.sproutAudio = null;
});

// Returns the index into a.buffers, or 0 on failure; slot 0 is filled with null from the start, so
// no real buffer gets that number. Web Audio rejects an empty buffer, so zero frames become one
// silent frame.
EM_JS(int, webAudioBuffer, (const std::int16_t* pcm, int frames, int rate), {
    var a = Module.sproutAudio;
    var b;
    try { b = a.ctx.createBuffer(2, Math.max(frames, 1), rate); } catch (e) { return 0; }
    a.fill(b, pcm, frames);
    a.buffers.push(b);
    return a.buffers.length - 1;
});

// Empties the slot rather than removing it, which would shift the numbers of all later buffers.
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

// Halting comes before the pool is read, because it returns the old stream's queued buffers to it.
// Without a running context the music voice waits and accepts chunks unscheduled; another voice
// counts as dropped.
EM_JS(void, webAudioStartStream, (int v, float gain), {
    var a = Module.sproutAudio, voice = a.voices[v];
    a.halt(voice);
    var pool = voice.stream ? voice.stream.pool : [];
    voice.stream = {on: true, ended: false, q: [], pool: pool, cursor: 0};
    voice.gain = gain;
    voice.node = a.ctx.createGain();
    voice.node.gain.value = gain;
    voice.node.connect(a.ctx.destination);
    voice.state = a.ctx.state === 'running' ? 1 : (v === a.music ? 3 : 4);
});

EM_JS(int, webAudioStreamRoom, (int v, int most), {
    var a = Module.sproutAudio, voice = a.voices[v], s = voice.stream;
    if (!s || !s.on) return 0;
    a.reclaim(voice);
    return Math.max(most - s.q.length, 0);
});

// Takes a chunk only while the stream is on, not ended and below the limit. The samples are copied
// before it returns; a voice that is waiting or paused keeps the chunk unscheduled until
// streamPlay.
EM_JS(int, webAudioQueueChunk, (int v, const std::int16_t* pcm, int frames, int rate, int most), {
    var a = Module.sproutAudio, voice = a.voices[v], s = voice.stream;
    if (!s || !s.on || s.ended || frames <= 0) return 0;
    a.reclaim(voice);
    if (s.q.length >= most) return 0;
    var buf = s.pool.pop();
    if (!buf || buf.length < frames) {
        try { buf = a.ctx.createBuffer(2, frames, rate); } catch (e) { return 0; }
    }
    a.fill(buf, pcm, frames);
    var e = {buf: buf, frames: frames, offset: 0, src: null, when: 0, end: 0};
    s.q.push(e);
    if (voice.state === 1) a.schedule(voice, e);
    return 1;
});

EM_JS(void, webAudioEndStream, (int v), {
    var s = Module.sproutAudio.voices[v].stream;
    if (s) s.ended = true;
});

// 1 when the voice still has something to play.
EM_JS(int, webAudioPause, (int v), {
    var a = Module.sproutAudio, voice = a.voices[v];
    var s = voice.stream;
    if (s && s.on) {
        if (voice.state === 3) { voice.state = 2; return 1; }
        if (voice.state !== 1) return voice.state === 2 ? 1 : 0;
        a.streamHold(voice);
        // The hold has just reclaimed played chunks, so an empty queue on an ended stream means
        // nothing is left to resume.
        if (s.ended && !s.q.length) { a.streamHalt(voice); voice.state = 0; return 0; }
        voice.state = 2;
        return 1;
    }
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
        // While the context is suspended a resumed voice of any kind waits, keeping its offset,
        // and onstatechange starts it from there.
        if (a.ctx.state !== 'running') voice.state = 3;
        else if (voice.stream && voice.stream.on) a.streamPlay(voice);
        else a.play(v, voice.offset);
    }
    return voice.state === 1 || voice.state === 3 ? 1 : 0;
});

EM_JS(void, webAudioStop, (int v), {
    var a = Module.sproutAudio, voice = a.voices[v];
    a.halt(voice);
    voice.state = 0;
});

// The value is stored even when no node exists, as for a paused sound, so the next play picks it
// up.
EM_JS(void, webAudioGain, (int v, float gain), {
    var voice = Module.sproutAudio.voices[v];
    voice.gain = gain;
    if (voice.node) voice.node.gain.value = gain;
});

// 1 finished, 2 dropped, 0 neither.
EM_JS(int, webAudioEnded, (int v), {
    var voice = Module.sproutAudio.voices[v];
    if (voice.state === 4) return 2;
    var s = voice.stream;
    if (s && s.on) {
        // Reclaiming first lets the queue length tell what is still to be heard. An empty queue
        // alone is just a dry stream; it is finished only once endStream was called.
        Module.sproutAudio.reclaim(voice);
        return voice.state === 1 && s.ended && !s.q.length ? 1 : 0;
    }
    return voice.state === 1 && voice.ended && !voice.loop ? 1 : 0;
});

class WebAudioBackend final : public Backend {
public:
    explicit WebAudioBackend(int voices) : voices_(voices) {}
    ~WebAudioBackend() override { webAudioClose(); }

    std::string_view name() const override { return "webaudio"; }
    int voiceCount() const override { return voices_; }

    std::uint32_t createBuffer(const std::int16_t* pcm, std::size_t frames) override {
        // The count crosses to JavaScript as an int, and a larger one would not fit; 0 reports the
        // failure, as below.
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
    void startStream(int voice, float gain) override { webAudioStartStream(voice, gain); }
    int streamRoom(int voice) override { return webAudioStreamRoom(voice, kStreamChunks); }
    bool queueChunk(int voice, const std::int16_t* pcm, std::size_t frames) override {
        if (frames > 0x7fffffff) return false;
        return webAudioQueueChunk(voice, pcm, static_cast<int>(frames), kSampleRate, kStreamChunks) != 0;
    }
    void endStream(int voice) override { webAudioEndStream(voice); }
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
