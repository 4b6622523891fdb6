#pragma once
// PNG reading and writing (libspng). Pixels are RGBA8, rows top to bottom.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct spng_ctx;
struct spng_ihdr;

namespace sprout::png {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, straight alpha
};

// The largest side decode() accepts, whatever the renderer could take.
constexpr int kMaxSide = 8192;

// Width and height from the header only (any size the header states; the
// caller decides what it accepts); false for anything that is not a PNG.
bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
// Full decode to RGBA8. False (with a log line naming `what`) on broken data
// and when the pixels cannot be allocated; never throws.
bool decode(const std::uint8_t* data, std::size_t size, Image& out, const char* what = "PNG");

// Decodes a PNG to RGBA8 (straight alpha) a few rows at a time, top to
// bottom, so that a large picture never needs all of its pixels in memory at
// once. An interlaced PNG (its rows arrive in seven passes over the whole
// picture) is decoded whole when opened and handed out the same way. Limits
// are those of decode(). It logs nothing itself (it may run on any thread):
// a failure leaves its reason in error() for the caller to log. Nothing throws.
class RowDecoder {
public:
    RowDecoder();
    ~RowDecoder();
    RowDecoder(const RowDecoder&) = delete;
    RowDecoder& operator=(const RowDecoder&) = delete;

    // Reads the header of the file's bytes, which the decoder keeps while it
    // has rows left. False for anything that is not a PNG it can read.
    bool open(std::vector<std::uint8_t> data, const char* what = "PNG");
    int width() const { return width_; }
    int height() const { return height_; }
    int rowsLeft() const { return height_ - rowsRead_; }
    // The next `rows` rows (at most those left) into `out`, width * 4 bytes
    // each. False when the data is corrupt or breaks off; the decoder then
    // has no rows left.
    bool read(std::uint8_t* out, int rows);
    // Why open() or read() failed, naming `what` ("" while nothing failed).
    const std::string& error() const { return error_; }

private:
    struct Ctx;
    bool decodeWhole(::spng_ctx* ctx, const ::spng_ihdr& ihdr);
    void fail(int err);
    std::unique_ptr<Ctx> ctx_;
    std::vector<std::uint8_t> data_;
    std::vector<std::uint8_t> whole_;  // an interlaced picture, decoded on open
    std::string what_;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
    int rowsRead_ = 0;
};

// Multiplies colour by alpha in place (the engine's textures are premultiplied).
void premultiply(std::vector<std::uint8_t>& rgba);
void premultiply(std::uint8_t* rgba, std::size_t bytes);

// Encodes RGBA8 rows (top to bottom, `stride` bytes apart) as PNG. With
// `keepAlpha` false the picture is written as opaque RGB.
bool encode(const std::uint8_t* rgba, int width, int height, std::size_t stride, bool keepAlpha,
            std::vector<std::uint8_t>& out);
// The same with each row asked for in turn, top to bottom: `row(y)` gives
// row y's RGBA8 pixels (valid until the next call), or nullptr to give up.
bool encodeRows(int width, int height, bool keepAlpha, const std::function<const std::uint8_t*(int y)>& row,
                std::vector<std::uint8_t>& out);

}  // namespace sprout::png
