#include "render/renderer.h"

#include <algorithm>
#include <cmath>

#include "base/color.h"

namespace sprout {

namespace {

// A source of zero adds nothing, and these destination factors then keep the
// destination as it was.
bool keepsDestinationOnZero(BlendFunc b) { return b.dst == gl::ONE || b.dst == gl::ONE_MINUS_SRC_ALPHA; }

bool transparent(const Quad& q, BlendFunc blend) {
    const QuadVertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    // The fragment is the texel times the vertex colour: with every alpha 0
    // a source factor of SRC_ALPHA gives nothing; ONE needs the colour 0 too.
    const bool byAlpha = blend.src == gl::SRC_ALPHA;
    for (const QuadVertex* x : v) {
        if (x->color.a != 0) return false;
        if (!byAlpha && (x->color.r | x->color.g | x->color.b) != 0) return false;
    }
    return blend.src == gl::SRC_ALPHA || blend.src == gl::ONE;
}

}  // namespace

double Renderer::coverage(const Quad& q, BlendFunc blend, const Rect& view, Rect* insideBox) {
    const float x0 = std::min(std::min(q.bl.x, q.br.x), std::min(q.tl.x, q.tr.x));
    const float x1 = std::max(std::max(q.bl.x, q.br.x), std::max(q.tl.x, q.tr.x));
    const float y0 = std::min(std::min(q.bl.y, q.br.y), std::min(q.tl.y, q.tr.y));
    const float y1 = std::max(std::max(q.bl.y, q.br.y), std::max(q.tl.y, q.tr.y));
    // Not a number anywhere fails every comparison below and drops the quad.
    const float ix0 = std::max(x0, view.minX()), ix1 = std::min(x1, view.maxX());
    const float iy0 = std::max(y0, view.minY()), iy1 = std::min(y1, view.maxY());
    if (!(ix1 > ix0) || !(iy1 > iy0)) return 0.0;
    // Corners bl, br, tl, tr: the diagonals are bl-tr and br-tl.
    const double dx1 = static_cast<double>(q.tr.x) - q.bl.x, dy1 = static_cast<double>(q.tr.y) - q.bl.y;
    const double dx2 = static_cast<double>(q.tl.x) - q.br.x, dy2 = static_cast<double>(q.tl.y) - q.br.y;
    const double area = 0.5 * std::fabs(dx1 * dy2 - dy1 * dx2);
    if (!(area > 0.0)) return 0.0;
    if (keepsDestinationOnZero(blend) && transparent(q, blend)) return 0.0;
    // The share of the quad inside the view, by its bounding box (exact for
    // the upright quads nearly everything draws).
    if (insideBox) *insideBox = Rect(ix0, iy0, ix1 - ix0, iy1 - iy0);
    const double box = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    const double inside = static_cast<double>(ix1 - ix0) * static_cast<double>(iy1 - iy0);
    return area * std::min(1.0, inside / box);
}

}  // namespace sprout
