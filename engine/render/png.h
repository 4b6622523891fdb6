#pragma once
// PNG reading and writing (libspng). Pixels are RGBA8, rows top to bottom.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Multiplies colour by alpha in place (the engine's textures are premultiplied).
void premultiply(std::vector<std::uint8_t>& rgba);

// Encodes RGBA8 rows (top to bottom, `stride` bytes apart) as PNG. With
// `keepAlpha` false the picture is written as opaque RGB.
bool encode(const std::uint8_t* rgba, int width, int height, std::size_t stride, bool keepAlpha,
            std::vector<std::uint8_t>& out);

}  // namespace sprout::png
