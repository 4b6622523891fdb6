/*
 * Computes the upright box that encloses a rectangle after an affine transform.
 */
#include "base/geometry.h"

#include <algorithm>

namespace sprout {

// Rotation or mirroring can make any corner the extreme one, so all four are transformed before
// taking bounds.
Rect Affine::applyToRect(const Rect& r) const {
    const Vec2 p0 = apply({r.minX(), r.minY()});
    const Vec2 p1 = apply({r.maxX(), r.minY()});
    const Vec2 p2 = apply({r.minX(), r.maxY()});
    const Vec2 p3 = apply({r.maxX(), r.maxY()});
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace sprout
