#include "audio/audio_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include <unistd.h>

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

// The file's bytes: held in memory (`data`), or read from an open file as
// they are needed (`fd`), up to the size it had when it was opened.
struct MemoryReader {
    const std::uint8_t* data;
    std::int64_t size;
    std::int64_t pos;
    int fd = -1;
};

int readBytes(void* opaque, std::uint8_t* buf, int want) {
    auto* r = static_cast<MemoryReader*>(opaque);
    const std::int64_t left = r->size - r->pos;
    if (left <= 0 || want <= 0) return AVERROR_EOF;
    int n = static_cast<int>(std::min<std::int64_t>(left, want));
    if (r->data) {
        std::memcpy(buf, r->data + r->pos, static_cast<std::size_t>(n));
    } else {
        ssize_t got = -1;
        do {
            got = ::pread(r->fd, buf, static_cast<std::size_t>(n), static_cast<off_t>(r->pos));
        } while (got < 0 && errno == EINTR);
        if (got <= 0) return AVERROR_EOF;  // cut short or gone: the sound ends here
        n = static_cast<int>(got);
    }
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
// has into the engine's PCM, appended to `out`, rebuilding the resampler if a
// stream changes format midway.
class Converter {
public:
    explicit Converter(std::vector<std::int16_t>& out) : out_(out) {}
    ~Converter() { reset(); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    void push(const AVFrame* frame) {
        if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0) return;
        if (!matches(frame)) {
            drain();
            if (!open(frame)) return;  // an unconvertible frame is skipped
        }
        const int room = ff->swr_get_out_samples(swr_.get(), frame->nb_samples);
        if (room < 0) return;
        convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, room);
    }

    // Empties the resampler's delay line into the output.
    void drain() {
        if (!swr_) return;
        const int room = ff->swr_get_out_samples(swr_.get(), 0);
        if (room > 0) convert(nullptr, 0, room);
        swr_.reset();
    }

    // Forgets the stream (its resampler and delay line) for a new start.
    void reset() {
        swr_.reset();
        if (ff) ff->av_channel_layout_uninit(&layout_);  // FFmpeg may never have been loaded
        format_ = -1;
        rate_ = 0;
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

    void convert(const std::uint8_t** in, int count, int room) {
        const std::size_t have = out_.size() / kChannels;
        out_.resize((have + static_cast<std::size_t>(room)) * kChannels);
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out_.data() + have * kChannels)};
        const int got = ff->swr_convert(swr_.get(), dst, room, in, count);
        out_.resize((have + static_cast<std::size_t>(std::max(got, 0))) * kChannels);
    }

    std::vector<std::int16_t>& out_;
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

}  // namespace

// One pass over a file held in memory: its container, the best audio stream's
// decoder and the converter, handing out the engine's PCM a decoded packet at
// a time. Encoder padding at the end (AAC) is cut to the length the container
// states. Opening it again reuses what it holds, so a stream that loops
// allocates nothing of its own per pass (FFmpeg's contexts excepted).
class DecodeSession {
public:
    DecodeSession() = default;
    DecodeSession(const DecodeSession&) = delete;
    DecodeSession& operator=(const DecodeSession&) = delete;

    // Empty on success, else why the file cannot be decoded. `opened` tells
    // whether a container was recognised at all.
    // `data` null: the bytes are read from `fd`.
    std::string open(const std::uint8_t* data, std::size_t size, const AVInputFormat* forced, bool& opened,
                     int fd = -1) {
        close();
        opened = false;
        reader_ = MemoryReader{data, static_cast<std::int64_t>(size), 0, fd};
        auto* ioBuffer = static_cast<unsigned char*>(ff->av_malloc(kIoBufferSize));
        if (!ioBuffer) return "out of memory";
        io_.reset(ff->avio_alloc_context(ioBuffer, kIoBufferSize, 0, &reader_, readBytes, nullptr, seekBytes));
        if (!io_) {
            ff->av_free(ioBuffer);
            return "out of memory";
        }
        AVFormatContext* rawFmt = ff->avformat_alloc_context();
        if (!rawFmt) return "out of memory";
        rawFmt->pb = io_.get();
        rawFmt->format_whitelist = ff->av_strdup(kFormats);
        if (int err = ff->avformat_open_input(&rawFmt, nullptr, forced, nullptr); err < 0) {
            return "not an MP3 or M4A file (" + avError(err) + ")";
        }
        opened = true;
        fmt_.reset(rawFmt);
        if (int err = ff->avformat_find_stream_info(fmt_.get(), nullptr); err < 0) {
            return "unreadable stream (" + avError(err) + ")";
        }
        index_ = ff->av_find_best_stream(fmt_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index_ < 0) return "no audio stream";
        AVStream* st = fmt_->streams[index_];
        const AVCodecID id = st->codecpar->codec_id;
        if (id != AV_CODEC_ID_MP3 && id != AV_CODEC_ID_AAC) {
            return std::string("unsupported codec ") + ff->avcodec_get_name(id);
        }
        const AVCodec* codec = ff->avcodec_find_decoder(id);
        if (!codec) return std::string("no decoder for ") + ff->avcodec_get_name(id);
        dec_.reset(ff->avcodec_alloc_context3(codec));
        if (!dec_) return "out of memory";
        if (ff->avcodec_parameters_to_context(dec_.get(), st->codecpar) < 0) return "bad codec parameters";
        dec_->pkt_timebase = st->time_base;
        dec_->thread_count = 1;
        if (int err = ff->avcodec_open2(dec_.get(), codec, nullptr); err < 0) {
            return "cannot open decoder (" + avError(err) + ")";
        }
        pkt_.reset(ff->av_packet_alloc());
        frame_.reset(ff->av_frame_alloc());
        if (!pkt_ || !frame_) return "out of memory";
        stated_ = statedFrames(fmt_.get(), st);
        return {};
    }

    void close() {
        conv_.reset();
        frame_.reset();
        pkt_.reset();
        dec_.reset();
        fmt_.reset();
        io_.reset();
        pending_.clear();
        index_ = -1;
        stated_ = -1;
        emitted_ = 0;
        flushed_ = false;
        done_ = false;
    }

    // The length the container states in output frames, -1 when it does not.
    std::int64_t stated() const { return stated_; }

    // The next decoded frames (valid until the next call): false at the end.
    // A corrupt packet is dropped; decoding goes on with the next one.
    bool next(const std::int16_t*& pcm, std::size_t& frames) {
        if (!dec_ || (stated_ > 0 && emitted_ >= static_cast<std::size_t>(stated_))) return false;
        if (!fill()) return false;
        std::size_t n = pending_.size() / kChannels;
        if (stated_ > 0) n = std::min(n, static_cast<std::size_t>(stated_) - emitted_);
        emitted_ += n;
        pcm = pending_.data();
        frames = n;
        return true;
    }

private:
    // Decodes until at least one frame of PCM is pending; false at the end.
    bool fill() {
        pending_.clear();
        while (pending_.empty()) {
            if (done_) return false;
            while (ff->avcodec_receive_frame(dec_.get(), frame_.get()) >= 0) {
                conv_.push(frame_.get());
                ff->av_frame_unref(frame_.get());
            }
            if (!pending_.empty()) break;
            if (flushed_) {
                conv_.drain();
                done_ = true;
                continue;
            }
            if (ff->av_read_frame(fmt_.get(), pkt_.get()) < 0) {
                (void)ff->avcodec_send_packet(dec_.get(), nullptr);
                flushed_ = true;
                continue;
            }
            if (pkt_->stream_index == index_) (void)ff->avcodec_send_packet(dec_.get(), pkt_.get());
            ff->av_packet_unref(pkt_.get());
        }
        return true;
    }

    MemoryReader reader_{nullptr, 0, 0};
    std::unique_ptr<AVIOContext, IoDeleter> io_;
    std::unique_ptr<AVFormatContext, FormatDeleter> fmt_;
    std::unique_ptr<AVCodecContext, CodecDeleter> dec_;
    std::unique_ptr<AVPacket, PacketDeleter> pkt_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::vector<std::int16_t> pending_;
    Converter conv_{pending_};
    int index_ = -1;
    std::int64_t stated_ = -1;
    std::size_t emitted_ = 0;
    bool flushed_ = false;  // the decoder was told the stream is over
    bool done_ = false;
};

namespace {

// Opens `data` as whatever container it is, and as MP3 when the prober is not
// sure of it: a very short MP3 (a click of two or three frames, with no tag
// or header) is too little for the prober. `format` is the one that worked.
std::string openEither(DecodeSession& s, const std::uint8_t* data, std::size_t size, const AVInputFormat*& format,
                       int fd = -1) {
    bool opened = false;
    format = nullptr;
    std::string why = s.open(data, size, nullptr, opened, fd);
    if (why.empty() || opened) return why;
    bool openedAsMp3 = false;
    const AVInputFormat* mp3 = ff->av_find_input_format("mp3");
    if (s.open(data, size, mp3, openedAsMp3, fd).empty()) {
        format = mp3;
        return {};
    }
    return why;
}

// Refusals before any decoding.
std::string precheck(bool have, std::size_t size) {
    if (!loadLibraries()) return "FFmpeg is not available";
    if (!have || size == 0) return "empty file";
    if (size > kMaxFileBytes) return "file larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return {};
}

DecodedSound decodeWhole(const std::uint8_t* data, std::size_t size, const std::atomic<bool>* cancel) {
    DecodeSession s;
    const AVInputFormat* format = nullptr;
    if (std::string why = openEither(s, data, size, format); !why.empty()) return fail(std::move(why));
    DecodedSound out;
    const std::int64_t stated = s.stated();
    if (stated > static_cast<std::int64_t>(kMaxFrames)) return tooLong();
    // Room for the stated length up front (plus a little for padding), so the
    // buffer is not regrown while decoding. A length no file of this size could
    // hold is not believed.
    if (stated > 0) {
        const std::size_t plausible = std::min(kMaxFrames, size * kMaxFramesPerByte);
        out.pcm.reserve(std::min(static_cast<std::size_t>(stated) + 4096, plausible) * kChannels);
    }
    const std::int16_t* pcm = nullptr;
    std::size_t frames = 0;
    while (s.next(pcm, frames)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return fail("cancelled");
        const std::size_t take = std::min(frames, kDecodeLimit - out.frames());
        out.pcm.insert(out.pcm.end(), pcm, pcm + take * kChannels);
        if (out.frames() >= kDecodeLimit) return tooLong();
    }
    if (out.frames() > kMaxFrames) return tooLong();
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
    if (std::string why = precheck(data != nullptr, size); !why.empty()) return fail(std::move(why));
    try {
        return decodeWhole(data, size, cancel);
    } catch (const std::bad_alloc&) {
        return fail("no memory for its samples");
    }
}

struct StreamDecoder::Impl {
    std::vector<std::uint8_t> bytes;  // or, when empty, the file `fd` of `size` bytes
    int fd = -1;
    std::size_t size = 0;
    ~Impl() {
        session.close();
        if (fd >= 0) ::close(fd);
    }
    const AVInputFormat* format = nullptr;  // what opened it: null when probed
    DecodeSession session;
    const std::int16_t* pcm = nullptr;  // decoded frames not read yet
    std::size_t left = 0;
};

StreamDecoder::StreamDecoder() : impl_(std::make_unique<Impl>()) {}
StreamDecoder::~StreamDecoder() = default;

std::string StreamDecoder::open(std::vector<std::uint8_t> bytes) {
    if (std::string why = precheck(!bytes.empty(), bytes.size()); !why.empty()) return why;
    impl_->bytes = std::move(bytes);
    return start();
}

std::string StreamDecoder::open(int fd, std::size_t size) {
    if (std::string why = precheck(fd >= 0, size); !why.empty()) {
        if (fd >= 0) ::close(fd);
        return why;
    }
    impl_->fd = fd;
    impl_->size = size;
    return start();
}

// Opens the session on what open() took and decodes the first packet.
std::string StreamDecoder::start() {
    Impl& m = *impl_;
    m.session.close();
    m.left = 0;
    try {
        std::string why = m.bytes.empty() ? openEither(m.session, nullptr, m.size, m.format, m.fd)
                                          : openEither(m.session, m.bytes.data(), m.bytes.size(), m.format);
        if (why.empty() && !m.session.next(m.pcm, m.left)) why = "no audio decoded";
        if (!why.empty()) {
            m.session.close();
            m.left = 0;
        }
        return why;
    } catch (const std::bad_alloc&) {
        m.session.close();
        m.left = 0;
        return "no memory for its samples";
    }
}

std::size_t StreamDecoder::read(std::int16_t* out, std::size_t frames) {
    Impl& m = *impl_;
    std::size_t got = 0;
    try {
        while (got < frames) {
            if (m.left == 0 && !m.session.next(m.pcm, m.left)) break;
            const std::size_t n = std::min(m.left, frames - got);
            std::memcpy(out + got * kChannels, m.pcm, n * kChannels * sizeof(std::int16_t));
            m.pcm += n * kChannels;
            m.left -= n;
            got += n;
        }
    } catch (const std::bad_alloc&) {
        m.session.close();  // no memory for the next packet: the sound ends here
        m.left = 0;
    }
    return got;
}

bool StreamDecoder::rewind() {
    Impl& m = *impl_;
    m.left = 0;
    if (m.bytes.empty() && m.fd < 0) return false;
    try {
        bool opened = false;
        const std::uint8_t* data = m.bytes.empty() ? nullptr : m.bytes.data();
        const std::size_t size = m.bytes.empty() ? m.size : m.bytes.size();
        if (!m.session.open(data, size, m.format, opened, m.fd).empty()) {
            m.session.close();
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        m.session.close();
        return false;
    }
}

}  // namespace sprout::audio
