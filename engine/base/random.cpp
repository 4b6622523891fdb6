#include "base/random.h"

namespace sprout {

Random::Random() {
    std::random_device rd;
    gen_.seed(rd());
}

float Random::nextFloat(float lo, float hi) {
    // 24 random bits give every float step in [0, 1).
    const float unit = static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * unit;
}

Random& random() {
    static Random r;
    return r;
}

}  // namespace sprout
