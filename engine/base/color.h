#pragma once
// Colours and blend functions shared by nodes and the renderer.

#include <cstdint>

namespace sprout {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
};

// GL blend factor constants, kept here so the scene graph needs no GL header.
namespace gl {
constexpr std::uint32_t ZERO = 0;
constexpr std::uint32_t ONE = 1;
constexpr std::uint32_t SRC_COLOR = 0x0300;
constexpr std::uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr std::uint32_t SRC_ALPHA = 0x0302;
constexpr std::uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr std::uint32_t DST_ALPHA = 0x0304;
constexpr std::uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr std::uint32_t DST_COLOR = 0x0306;
constexpr std::uint32_t ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace gl

struct BlendFunc {
    std::uint32_t src = gl::ONE;
    std::uint32_t dst = gl::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }

    // Textures are premultiplied at load, so this is the normal "over" blend.
    static constexpr BlendFunc premultiplied() { return {gl::ONE, gl::ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc straightAlpha() { return {gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {gl::SRC_ALPHA, gl::ONE}; }
    // Replaces what is underneath: drawn without blending.
    static constexpr BlendFunc opaque() { return {gl::ONE, gl::ZERO}; }
};

}  // namespace sprout
