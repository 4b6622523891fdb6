#include "audio/audio_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "audio/ffmpeg_library.h"

namespace sprout::audio {

namespace {

// FFmpeg's functions: set once, inside loadLibraries()'s call_once, which
// every decode passes first.
const FFmpeg* ff = nullptr;

// The only containers probed; everything else is refused before its demuxer runs.
constexpr const char* kFormats = "mp3,mov,mp4,m4a,3gp,3g2,mj2";
constexpr int kIoBufferSize = 16 * 1024;
constexpr std::size_t kMaxFrames = static_cast<std::size_t>(kMaxSeconds) * kSampleRate;
// Encoder delay and padding a stream may decode beyond its stated length.
constexpr std::size_t kPaddingFrames = 8192;
constexpr std::size_t kDecodeLimit = kMaxFrames + kPaddingFrames;
// Far more output than any MP3 or AAC stream makes from one byte of input.
constexpr std::size_t kMaxFramesPerByte = 64;

struct MemoryReader {
    const std::uint8_t* data;
    std::int64_t size;
    std::int64_t pos;
};

int readBytes(void* opaque, std::uint8_t* buf, int want) {
    auto* r = static_cast<MemoryReader*>(opaque);
    const std::int64_t left = r->size - r->pos;
    if (left <= 0 || want <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<std::int64_t>(left, want));
    std::memcpy(buf, r->data + r->pos, static_cast<std::size_t>(n));
    r->pos += n;
    return n;
}

std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return r->size;
    std::int64_t base;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = r->pos; break;
        case SEEK_END: base = r->size; break;
        default: return AVERROR(EINVAL);
    }
    // Offsets come from the file itself: reject anything outside the buffer
    // before adding, so a hostile value cannot overflow.
    if (offset < -base || offset > r->size - base) return AVERROR(EINVAL);
    r->pos = base + offset;
    return r->pos;
}

struct IoDeleter {
    void operator()(AVIOContext* io) const {
        if (!io) return;
        ff->av_freep(&io->buffer);
        ff->avio_context_free(&io);
    }
};
struct FormatDeleter {
    void operator()(AVFormatContext* f) const { ff->avformat_close_input(&f); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { ff->avcodec_free_context(&c); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { ff->swr_free(&s); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { ff->av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { ff->av_frame_free(&f); }
};

std::string avError(int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    ff->av_strerror(err, buf, sizeof buf);
    return buf;
}

// Loads FFmpeg (once; null when it cannot be had) and quiets it: it would
// otherwise print its own diagnostics for every broken frame; the engine
// reports one line per file instead.
bool loadLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        ff = ffmpeg();
        if (ff) ff->av_log_set_level(AV_LOG_QUIET);
    });
    return ff != nullptr;
}

// Converts decoded frames of whatever layout, rate and sample format the stream
// has into the engine's PCM, rebuilding the resampler if a stream changes format
// midway.
class Converter {
public:
    explicit Converter(DecodedSound& out) : out_(out) {}
    ~Converter() { ff->av_channel_layout_uninit(&layout_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // False once the length limit is reached.
    bool push(const AVFrame* frame) {
        if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0) {
            return true;
        }
        if (!matches(frame)) {
            if (!drain()) return false;
            if (!open(frame)) return true;  // an unconvertible frame is skipped
        }
        const int room = ff->swr_get_out_samples(swr_.get(), frame->nb_samples);
        if (room < 0) return true;
        return convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, room);
    }

    // Empties the resampler's delay line into the output.
    bool drain() {
        if (!swr_) return true;
        const int room = ff->swr_get_out_samples(swr_.get(), 0);
        const bool more = room <= 0 || convert(nullptr, 0, room);
        swr_.reset();
        return more;
    }

private:
    bool matches(const AVFrame* f) const {
        return swr_ && f->format == format_ && f->sample_rate == rate_ &&
               ff->av_channel_layout_compare(&f->ch_layout, &layout_) == 0;
    }

    bool open(const AVFrame* f) {
        ff->av_channel_layout_uninit(&layout_);
        if (ff->av_channel_layout_copy(&layout_, &f->ch_layout) < 0) return false;
        AVChannelLayout in = {};
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || !ff->av_channel_layout_check(&f->ch_layout)) {
            ff->av_channel_layout_default(&in, f->ch_layout.nb_channels);
        } else if (ff->av_channel_layout_copy(&in, &f->ch_layout) < 0) {
            return false;
        }
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* raw = nullptr;
        int err = ff->swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &in,
                                      static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
        std::unique_ptr<SwrContext, SwrDeleter> swr(raw);
        if (err >= 0 && in.nb_channels == 1) {
            // A mono sound plays at its full level on both sides (the default
            // mixdown would lower it by 3 dB).
            const double both[2] = {1.0, 1.0};
            err = ff->swr_set_matrix(swr.get(), both, 1);
        }
        ff->av_channel_layout_uninit(&in);
        if (err < 0 || ff->swr_init(swr.get()) < 0) return false;
        swr_ = std::move(swr);
        format_ = f->format;
        rate_ = f->sample_rate;
        return true;
    }

    bool convert(const std::uint8_t** in, int count, int room) {
        const std::size_t have = out_.frames();
        if (have >= kDecodeLimit) {
            out_.tooLong = true;
            return false;
        }
        room = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(room), kDecodeLimit - have));
        out_.pcm.resize((have + static_cast<std::size_t>(room)) * kChannels);
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out_.pcm.data() + have * kChannels)};
        const int got = ff->swr_convert(swr_.get(), dst, room, in, count);
        out_.pcm.resize((have + static_cast<std::size_t>(std::max(got, 0))) * kChannels);
        if (out_.frames() >= kDecodeLimit) {
            out_.tooLong = true;
            return false;
        }
        return true;
    }

    DecodedSound& out_;
    std::unique_ptr<SwrContext, SwrDeleter> swr_;
    AVChannelLayout layout_ = {};
    int format_ = -1;
    int rate_ = 0;
};

DecodedSound fail(std::string why) {
    DecodedSound d;
    d.error = std::move(why);
    return d;
}

DecodedSound tooLong() {
    DecodedSound d = fail("longer than " + std::to_string(kMaxSeconds) + " s");
    d.tooLong = true;
    return d;
}

// The number of output frames the container says the sound lasts, or -1 when it
// does not say (or only guesses from the bit rate).
std::int64_t statedFrames(const AVFormatContext* fmt, const AVStream* st) {
    if (fmt->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return -1;
    if (st->duration == AV_NOPTS_VALUE || st->duration <= 0) return -1;
    if (st->time_base.num <= 0 || st->time_base.den <= 0) return -1;
    return ff->av_rescale_q(st->duration, st->time_base, AVRational{1, kSampleRate});
}

// One attempt: probe the container (or use `forced`), then decode the best audio
// stream. `opened` tells whether a container was recognised at all.
DecodedSound decodeWith(const std::uint8_t* data, std::size_t size, const AVInputFormat* forced, bool& opened,
                        const std::atomic<bool>* cancel) {
    opened = false;
    MemoryReader reader{data, static_cast<std::int64_t>(size), 0};
    auto* ioBuffer = static_cast<unsigned char*>(ff->av_malloc(kIoBufferSize));
    if (!ioBuffer) return fail("out of memory");
    std::unique_ptr<AVIOContext, IoDeleter> io(
        ff->avio_alloc_context(ioBuffer, kIoBufferSize, 0, &reader, readBytes, nullptr, seekBytes));
    if (!io) {
        ff->av_free(ioBuffer);
        return fail("out of memory");
    }

    AVFormatContext* rawFmt = ff->avformat_alloc_context();
    if (!rawFmt) return fail("out of memory");
    rawFmt->pb = io.get();
    rawFmt->format_whitelist = ff->av_strdup(kFormats);
    if (int err = ff->avformat_open_input(&rawFmt, nullptr, forced, nullptr); err < 0) {
        return fail("not an MP3 or M4A file (" + avError(err) + ")");
    }
    opened = true;
    std::unique_ptr<AVFormatContext, FormatDeleter> fmt(rawFmt);
    if (int err = ff->avformat_find_stream_info(fmt.get(), nullptr); err < 0) {
        return fail("unreadable stream (" + avError(err) + ")");
    }
    const int index = ff->av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return fail("no audio stream");
    AVStream* st = fmt->streams[index];
    const AVCodecID id = st->codecpar->codec_id;
    if (id != AV_CODEC_ID_MP3 && id != AV_CODEC_ID_AAC) {
        return fail(std::string("unsupported codec ") + ff->avcodec_get_name(id));
    }
    const AVCodec* codec = ff->avcodec_find_decoder(id);
    if (!codec) return fail(std::string("no decoder for ") + ff->avcodec_get_name(id));
    std::unique_ptr<AVCodecContext, CodecDeleter> dec(ff->avcodec_alloc_context3(codec));
    if (!dec) return fail("out of memory");
    if (ff->avcodec_parameters_to_context(dec.get(), st->codecpar) < 0) return fail("bad codec parameters");
    dec->pkt_timebase = st->time_base;
    dec->thread_count = 1;
    if (int err = ff->avcodec_open2(dec.get(), codec, nullptr); err < 0) {
        return fail("cannot open decoder (" + avError(err) + ")");
    }

    std::unique_ptr<AVPacket, PacketDeleter> pkt(ff->av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(ff->av_frame_alloc());
    if (!pkt || !frame) return fail("out of memory");

    DecodedSound out;
    const std::int64_t stated = statedFrames(fmt.get(), st);
    if (stated > static_cast<std::int64_t>(kMaxFrames)) return tooLong();
    // Room for the stated length up front (plus a little for padding), so the
    // buffer is not regrown while decoding. A length no file of this size could
    // hold is not believed.
    if (stated > 0) {
        const std::size_t plausible = std::min(kMaxFrames, size * kMaxFramesPerByte);
        out.pcm.reserve(std::min(static_cast<std::size_t>(stated) + 4096, plausible) * kChannels);
    }
    Converter conv(out);
    bool room = true;
    auto receiveAll = [&] {
        while (room) {
            const int err = ff->avcodec_receive_frame(dec.get(), frame.get());
            if (err < 0) break;  // EAGAIN, EOF or a broken frame: feed on
            room = conv.push(frame.get());
            ff->av_frame_unref(frame.get());
        }
    };
    while (room) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return fail("cancelled");
        const int err = ff->av_read_frame(fmt.get(), pkt.get());
        if (err < 0) break;
        if (pkt->stream_index == index) {
            // A corrupt packet is dropped; decoding goes on with the next one.
            (void)ff->avcodec_send_packet(dec.get(), pkt.get());
            receiveAll();
        }
        ff->av_packet_unref(pkt.get());
    }
    if (room && ff->avcodec_send_packet(dec.get(), nullptr) >= 0) receiveAll();
    if (room) conv.drain();

    // AAC encoders pad the last frame; the container knows the true length.
    if (stated > 0 && static_cast<std::size_t>(stated) < out.frames()) {
        out.pcm.resize(static_cast<std::size_t>(stated) * kChannels);
    }
    if (out.tooLong || out.frames() > kMaxFrames) return tooLong();
    if (out.pcm.empty()) return fail("no audio decoded");
    // Encoder delay and padding move the end by a few thousand frames at most.
    if (stated > 0) {
        out.statedFrames = static_cast<std::size_t>(stated);
        const std::size_t slack = std::max<std::size_t>(4096, out.statedFrames / 20);
        out.cutShort = out.frames() + slack < out.statedFrames;
    }
    out.pcm.shrink_to_fit();
    out.ok = true;
    return out;
}

}  // namespace

DecodedSound decodeAudio(const std::uint8_t* data, std::size_t size, const std::atomic<bool>* cancel) {
    if (!loadLibraries()) return fail("FFmpeg is not available");
    if (!data || size == 0) return fail("empty file");
    if (size > kMaxFileBytes) return fail("file larger than " + std::to_string(kMaxFileBytes) + " bytes");
    try {
        bool opened = false;
        DecodedSound d = decodeWith(data, size, nullptr, opened, cancel);
        if (d.ok || opened) return d;
        // A very short MP3 (a click of two or three frames, with no tag or
        // header) is too little for the prober to be sure of; read it as MP3
        // before giving up.
        bool openedAsMp3 = false;
        DecodedSound mp3 = decodeWith(data, size, ff->av_find_input_format("mp3"), openedAsMp3, cancel);
        return mp3.ok ? mp3 : d;
    } catch (const std::bad_alloc&) {
        return fail("no memory for its samples");
    }
}

}  // namespace sprout::audio
