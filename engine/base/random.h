#pragma once
// The platform's random source: a fresh 32-bit value per draw. Seeded from the
// operating system by default; tests and the scripted runner seed it.

#include <cstdint>
#include <random>

namespace sprout {

class Random {
public:
    Random();
    explicit Random(std::uint32_t seed) : gen_(seed) {}
    std::uint32_t nextU32() { return static_cast<std::uint32_t>(gen_()); }
    // Uniform float in [lo, hi).
    float nextFloat(float lo, float hi);
    // Uniform in [-1, 1): the variance factor of particle systems.
    float nextMinus1To1() { return nextFloat(-1.f, 1.f); }
    void seed(std::uint32_t s) { gen_.seed(s); }

private:
    std::mt19937 gen_;
};

// The process's random source (rendering thread only).
Random& random();

}  // namespace sprout
