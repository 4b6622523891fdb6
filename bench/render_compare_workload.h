#pragma once
// The sprite workload the renderer comparison gives every library: N sprites
// from 8 textures of S x S pixels (32 or 4), drawn 1:1 (no scaling) on a
// 1024 x 768 window, in 8 runs of one texture each (sprite i uses texture
// i * 8 / N), alpha blended with no per-sprite opacity, each moving at up to
// 120 px/s and turning at up to 90 degrees a second from a random start angle,
// bouncing off the window's edges (the textures and the motion are those of
// render_workload.h). The same seed gives every library the same sprites.

#include <cstdint>
#include <random>
#include <vector>

#include "render_workload.h"

namespace sprout::bench::compare {

using bench::discPixels;  // with the size asked for: 32 or 4
using bench::kHeight;
using bench::kTextures;
using bench::kWidth;
using bench::step;

struct MovingSprite {
    float x, y, vx, vy, angle, spin;
    int texture;
};

inline std::vector<MovingSprite> makeSprites(int n) {
    std::mt19937 gen(1234);
    std::uniform_real_distribution<float> ux(0.f, kWidth), uy(0.f, kHeight), uv(-120.f, 120.f),
        ua(0.f, 360.f), us(-90.f, 90.f);
    std::vector<MovingSprite> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        MovingSprite& m = s[static_cast<std::size_t>(i)];
        m.x = ux(gen);
        m.y = uy(gen);
        m.vx = uv(gen);
        m.vy = uv(gen);
        m.angle = ua(gen);
        m.spin = us(gen);
        m.texture = static_cast<int>(static_cast<long long>(i) * kTextures / n);
    }
    return s;
}

}  // namespace sprout::bench::compare
