#pragma once
// The sprite workload every renderer in the comparison draws: N sprites from 8
// textures (64 x 64 soft discs with alpha), grouped by texture in drawing
// order, each moving and turning every frame, alpha blended, on a 1024 x 768
// surface. The same seed gives every renderer the same sprites.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace sprout::bench {

constexpr int kTextures = 8;
constexpr int kTexSize = 64;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Straight RGBA, top row first: a disc of colour `k` fading out at its rim,
// `size` pixels square.
inline std::vector<std::uint8_t> discPixels(int k, int size = kTexSize) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    const std::uint8_t r = static_cast<std::uint8_t>(80 + 20 * k), g = static_cast<std::uint8_t>(255 - 25 * k),
                       b = static_cast<std::uint8_t>(40 * (k % 4) + 60);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - size / 2.f) / (size / 2.f);
            const float dy = (y + 0.5f - size / 2.f) / (size / 2.f);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = d >= 1.f ? 0.f : (d < 0.7f ? 1.f : (1.f - d) / 0.3f);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<std::uint8_t>(a * 255.f);
        }
    return px;
}

struct MovingSprite {
    float x, y, vx, vy, angle, spin;
    int texture;
    std::uint8_t alpha;
};

inline std::vector<MovingSprite> makeSprites(int n) {
    std::mt19937 gen(1234);
    std::uniform_real_distribution<float> ux(0.f, kWidth), uy(0.f, kHeight), uv(-120.f, 120.f), us(-180.f, 180.f);
    std::vector<MovingSprite> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = MovingSprite{ux(gen), uy(gen), uv(gen), uv(gen), 0.f, us(gen),
                                                 i * kTextures / n, static_cast<std::uint8_t>(128 + i % 128)};
    return s;
}

// Moves and turns every sprite by `dt` seconds; they bounce off the edges.
template <class Moving>
void step(std::vector<Moving>& s, float dt) {
    for (Moving& m : s) {
        m.x += m.vx * dt;
        m.y += m.vy * dt;
        if (m.x < 0.f || m.x > kWidth) m.vx = -m.vx;
        if (m.y < 0.f || m.y > kHeight) m.vy = -m.vy;
        m.angle += m.spin * dt;
    }
}

}  // namespace sprout::bench
