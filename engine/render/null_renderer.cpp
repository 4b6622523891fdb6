/*
 * Keeps the counts a drawing renderer would produce, without drawing. Quads that can show are
 * gathered into batches, and flush() reports each batch as one draw call. Two stacks run in step:
 * the rectangle drawing can reach, and the render target that notes what is drawn into it.
 * TextureProbe uses the same visibility test only to collect the textures that would be needed.
 */
#include "render/renderer.h"

#include <algorithm>

#include "director/director.h"
#include "render/texture.h"

namespace sprout {

void NullRenderer::drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, int count) {
    if (count <= 0 || !quads) return;
    // Batched as a GL renderer would (by the texture GL binds: an atlas page
    // for the pictures on it), dropping what cannot show.
    const Texture2D* key = texture ? texture->glTexture() : nullptr;
    const Rect view = visibleRect();
    // The surface is the window; a target's texel is one design unit, one
    // pixel of the frame.
    const Size frame = Director::instance().getFrameSize();
    const Rect window = Director::instance().getVisibleRect();
    const double windowUnits = targets_.empty() ? static_cast<double>(window.size.width) * window.size.height
                                                : static_cast<double>(frame.width) * frame.height;
    // Scales a covered area to a share of the window: with 480 by 320 units, an area of 1536 adds
    // 0.01. Opaque blending adds nothing, and an empty window gives 0 instead of a division by
    // zero.
    const double perUnit = blend == BlendFunc::opaque() || !(windowUnits > 0.0) ? 0.0 : 1.0 / windowUnits;
    Texture2D* target = targetTextures_.empty() ? nullptr : targetTextures_.back();
    Rect drawn;
    for (int i = 0; i < count; ++i) {
        const double area = coverage(quads[i], blend, view, target ? &drawn : nullptr);
        if (!(area > 0.0)) continue;
        if (target) target->addDrawn(drawn.minX(), drawn.minY(), drawn.maxX(), drawn.maxY());
        // Must come before the new key is stored, because flush() resets batchTexture_.
        if (batched_ > 0 && (key != batchTexture_ || blend != batchBlend_)) flush();
        batchTexture_ = key;
        batchBlend_ = blend;
        ++batched_;
        countBlended(area * perUnit);
    }
}

void NullRenderer::flush() {
    if (batched_ > 0) countDraw(batched_);
    batched_ = 0;
    batchTexture_ = nullptr;
}

void TextureProbe::drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, int count) {
    if (!texture || count <= 0 || !quads) return;
    Texture2D* gl = texture->glTexture();
    if (std::find(textures_.begin(), textures_.end(), gl) != textures_.end()) return;
    const Rect view = visibleRect();
    for (int i = 0; i < count; ++i)
        if (coverage(quads[i], blend, view) > 0.0) {
            textures_.push_back(gl);
            return;
        }
}

Rect NullRenderer::visibleRect() const {
    if (!targets_.empty()) return targets_.back();
    return Director::instance().getVisibleRect();
}

void NullRenderer::beginTarget(Texture2D* target) {
    flush();
    // A picture that is not a target leaves drawing where it was.
    const bool isTarget = target && target->isRenderTarget();
    const Rect shown = isTarget ? Rect(Vec2(), target->contentSize()) : visibleRect();
    targets_.push_back(shown);
    // Pushed even for a non-target, which inherits the entry below, so that endTarget() can pop
    // both stacks together.
    targetTextures_.push_back(isTarget ? target : (targetTextures_.empty() ? nullptr : targetTextures_.back()));
}

void NullRenderer::clear(Color4F colour) {
    flush();
    if (!targetTextures_.empty() && targetTextures_.back()) targetTextures_.back()->clearDrawn(colour.a > 0.f);
}

void NullRenderer::endTarget() {
    flush();
    if (!targets_.empty()) targets_.pop_back();
    if (!targetTextures_.empty()) targetTextures_.pop_back();
}

}  // namespace sprout
