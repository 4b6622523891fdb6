/*
 * Turns PNG bytes into 8-bit RGBA pixels and back through libspng, either as a whole picture or a
 * few rows at a time. Both decoding routes set up libspng in startDecoder, so the same size limits
 * hold for each. A RowDecoder is opened first and then read until its rows run out; it owns the
 * compressed bytes, because the libspng context keeps reading from them between calls. Interlaced
 * pictures take a detour through a full decode and are then copied out row by row. On the encoding
 * side, the whole-buffer version just feeds its rows to the row-callback version.
 */
#include "render/png.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/log.h"

namespace sprout::png {

namespace {
// Limits that keep a hostile header from asking for gigabytes.
constexpr std::size_t kMaxChunkCache = 16u * 1024u * 1024u;

// Owns one libspng context and frees it on every return path. Creation can fail and leave ctx
// null, so users test it before the first call. Copying is deleted because two owners would free
// the same context twice.
struct Ctx {
    spng_ctx* ctx;
    explicit Ctx(int flags) : ctx(spng_ctx_new(flags)) {}
    ~Ctx() { if (ctx) spng_ctx_free(ctx); }
    Ctx(const Ctx&) = delete;
    Ctx& operator=(const Ctx&) = delete;
};

// A decoder on `data` with the limits every decode uses; the header read.
int startDecoder(spng_ctx* ctx, const std::uint8_t* data, std::size_t size, spng_ihdr& ihdr) {
    // The limits go in before the header is read, so an oversized picture fails at spng_get_ihdr,
    // before any pixel memory is requested.
    spng_set_image_limits(ctx, kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx, kMaxChunkCache, kMaxChunkCache);
    // libspng keeps this pointer without copying the bytes, so data has to outlive every decode
    // call on the context.
    int err = spng_set_png_buffer(ctx, data, size);
    if (!err) err = spng_get_ihdr(ctx, &ihdr);
    return err;
}

// Decodes the whole picture whose header was read into `rgba`. Empty on
// success, else the log line saying why not.
std::string decodeAll(spng_ctx* ctx, const spng_ihdr& ihdr, std::vector<std::uint8_t>& rgba, const std::string& what) {
    size_t size = 0;
    int err = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    if (!err) {
        try {
            rgba.resize(size);
        } catch (const std::bad_alloc&) {
            // Assigning a fresh vector gives the memory back, which clear() would not do.
            rgba = std::vector<std::uint8_t>();
            return what + ": no memory for " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
                   " pixels";
        }
        // SPNG_DECODE_TRNS applies a tRNS chunk to the alpha channel, so pictures with keyed
        // transparency come out transparent too.
        err = spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    if (err) {
        rgba = std::vector<std::uint8_t>();
        return what + ": broken PNG (" + spng_strerror(err) + ")";
    }
    return std::string();
}
}  // namespace

struct RowDecoder::Ctx : png::Ctx {
    Ctx() : png::Ctx(0) {}
};

// Defined here, where Ctx is a complete type, because destroying the owned context needs its
// destructor.
RowDecoder::RowDecoder() = default;
RowDecoder::~RowDecoder() = default;

bool RowDecoder::open(std::vector<std::uint8_t> data, const char* what) {
    // The old context goes before data_ is replaced, since it still points into those bytes. This
    // also lets one decoder be opened again for another picture.
    ctx_.reset();
    whole_ = std::vector<std::uint8_t>();
    width_ = height_ = rowsRead_ = 0;
    what_ = what ? what : "PNG";
    error_.clear();
    data_ = std::move(data);
    if (data_.size() < 8) {
        error_ = what_ + ": not a PNG (" + std::to_string(data_.size()) + " bytes)";
        data_ = std::vector<std::uint8_t>();
        return false;
    }
    auto c = std::make_unique<Ctx>();
    if (!c->ctx) {
        error_ = what_ + ": no PNG decoder";
        return false;
    }
    spng_ihdr ihdr{};
    int err = startDecoder(c->ctx, data_.data(), data_.size(), ihdr);
    if (!err && ihdr.interlace_method != SPNG_INTERLACE_NONE) {
        // Rows of an interlaced picture are complete only after the last
        // pass: decoded whole here, handed out like the others.
        if (!decodeWhole(c->ctx, ihdr)) return false;
        data_ = std::vector<std::uint8_t>();
        return true;
    }
    // With no output buffer and the progressive flag this only prepares the decode; the pixels
    // come later from spng_decode_row in read().
    if (!err) err = spng_decode_image(c->ctx, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    if (err) {
        error_ = what_ + ": broken PNG (" + spng_strerror(err) + ")";
        data_ = std::vector<std::uint8_t>();
        return false;
    }
    // The size is set only once everything has succeeded, so a failed open leaves it at 0 and
    // read() has nothing to hand out.
    ctx_ = std::move(c);
    width_ = static_cast<int>(ihdr.width);
    height_ = static_cast<int>(ihdr.height);
    return true;
}

bool RowDecoder::decodeWhole(spng_ctx* ctx, const spng_ihdr& ihdr) {
    error_ = decodeAll(ctx, ihdr, whole_, what_);
    if (!error_.empty()) return false;
    width_ = static_cast<int>(ihdr.width);
    height_ = static_cast<int>(ihdr.height);
    return true;
}

// Ends the decode for good. The message is built first because it needs the true rowsRead_, which
// is then moved to the end so that later reads return false.
void RowDecoder::fail(int err) {
    error_ = what_ + ": broken PNG at row " + std::to_string(rowsRead_) + " of " + std::to_string(height_) + " (" +
             spng_strerror(err) + ")";
    rowsRead_ = height_;
    ctx_.reset();
    data_ = std::vector<std::uint8_t>();
}

// Fills out with up to `rows` tightly packed RGBA rows. The request is cut to what remains: a
// 10-row picture read 4 at a time gives 4, 4 and 2 rows, and a fourth call returns false with no
// error set.
bool RowDecoder::read(std::uint8_t* out, int rows) {
    if (!out || rows <= 0 || rowsLeft() <= 0) return false;
    rows = std::min(rows, rowsLeft());
    const std::size_t row = static_cast<std::size_t>(width_) * 4u;
    // A filled whole_ marks an interlaced picture. At width 100 a row is 400 bytes, so with 3 rows
    // already read the copy starts at byte 1200.
    if (!whole_.empty()) {
        std::memcpy(out, whole_.data() + row * static_cast<std::size_t>(rowsRead_), row * static_cast<std::size_t>(rows));
        rowsRead_ += rows;
        if (rowsLeft() == 0) whole_ = std::vector<std::uint8_t>();
        return true;
    }
    if (!ctx_) return false;
    for (int i = 0; i < rows; ++i) {
        const int err = spng_decode_row(ctx_->ctx, out + row * static_cast<std::size_t>(i), row);
        // The last row's call reports the end of the image.
        const bool last = rowsRead_ + 1 == height_;
        // An end of image before the last row counts as an error. Rows decoded earlier in the same
        // call have already been written to out by then.
        if (err && !(err == SPNG_EOI && last)) {
            fail(err);
            return false;
        }
        ++rowsRead_;
    }
    if (rowsLeft() == 0) {
        ctx_.reset();
        data_ = std::vector<std::uint8_t>();
    }
    return true;
}

bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (!data || size < 8) return false;
    Ctx c(0);
    if (!c.ctx) return false;
    // Checksum mismatches are tolerated here, as only the dimensions are wanted. The decoding
    // limits are not set either, so a size reported here does not promise that decode() will
    // accept the picture.
    spng_set_crc_action(c.ctx, SPNG_CRC_USE, SPNG_CRC_USE);
    if (spng_set_png_buffer(c.ctx, data, size) != 0) return false;
    spng_ihdr ihdr{};
    if (spng_get_ihdr(c.ctx, &ihdr) != 0) return false;
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > INT32_MAX || ihdr.height > INT32_MAX) return false;
    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    return true;
}

// On failure out is left as an empty image and the reason is logged. Here what must not be null,
// unlike in RowDecoder::open, because it is made into a string even on success.
bool decode(const std::uint8_t* data, std::size_t size, Image& out, const char* what) {
    out = Image{};
    if (!data || size < 8) {
        logEngine("%s: not a PNG (%zu bytes)", what, size);
        return false;
    }
    Ctx c(0);
    if (!c.ctx) return false;
    spng_ihdr ihdr{};
    const int err = startDecoder(c.ctx, data, size, ihdr);
    const std::string why = err ? std::string(what) + ": broken PNG (" + spng_strerror(err) + ")"
                                : decodeAll(c.ctx, ihdr, out.rgba, what);
    if (!why.empty()) {
        logEngine("%s", why.c_str());
        out = Image{};
        return false;
    }
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    return true;
}

void premultiply(std::vector<std::uint8_t>& rgba) { premultiply(rgba.data(), rgba.size()); }

void premultiply(std::uint8_t* rgba, std::size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = rgba[i + 3];
        // Full alpha would give back the same colour, so opaque pixels are skipped.
        if (a == 255) continue;
        // Adding 127 before the division rounds to the nearest value: 255 at alpha 128 gives 32767
        // / 255 = 128, and alpha 0 gives 0.
        rgba[i] = static_cast<std::uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<std::uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<std::uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
}

// stride is the distance in bytes between row starts and may exceed width * 4: with a stride of
// 64, row 2 starts at byte 128.
bool encode(const std::uint8_t* rgba, int width, int height, std::size_t stride, bool keepAlpha,
            std::vector<std::uint8_t>& out) {
    out.clear();
    if (!rgba) return false;
    return encodeRows(
        width, height, keepAlpha, [rgba, stride](int y) { return rgba + stride * static_cast<std::size_t>(y); }, out);
}

// Asks row for each line from top to bottom, always as 4 bytes per pixel, even when alpha is
// dropped. A row is packed before the next is requested, so the callback may reuse one buffer. A
// null row abandons the encode and leaves out empty.
bool encodeRows(int width, int height, bool keepAlpha, const std::function<const std::uint8_t*(int y)>& row,
                std::vector<std::uint8_t>& out) {
    out.clear();
    if (!row || width <= 0 || height <= 0) return false;
    const int channels = keepAlpha ? 4 : 3;
    Ctx c(SPNG_CTX_ENCODER);
    if (!c.ctx) return false;
    spng_set_option(c.ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = keepAlpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    int err = spng_set_ihdr(c.ctx, &ihdr);
    // Row by row: only one packed row exists beside the caller's pixels.
    if (!err) err = spng_encode_image(c.ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    // Without alpha a 10-pixel row shrinks from 40 source bytes to 30 packed ones.
    std::vector<std::uint8_t> packed(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height && !err; ++y) {
        const std::uint8_t* src = row(y);
        if (!src) return false;
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < channels; ++k) packed[static_cast<size_t>(x * channels + k)] = src[x * 4 + k];
        }
        err = spng_encode_row(c.ctx, packed.data(), packed.size());
        // The last row's call reports the end of the image.
        if (err == SPNG_EOI && y == height - 1) err = 0;
    }
    if (err) {
        logEngine("PNG encode failed: %s", spng_strerror(err));
        return false;
    }
    size_t len = 0;
    void* buf = spng_get_png_buffer(c.ctx, &len, &err);
    if (!buf || err) return false;
    const auto* b = static_cast<const std::uint8_t*>(buf);
    out.assign(b, b + len);
    // libspng hands ownership of the finished buffer to the caller, so it is released here once
    // copied.
    free(buf);
    return true;
}

}  // namespace sprout::png
