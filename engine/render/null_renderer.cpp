#include "render/renderer.h"

#include "director/director.h"
#include "render/texture.h"

namespace sprout {

void NullRenderer::drawQuads(Texture2D* texture, BlendFunc blend, const Quad*, int count) {
    if (count <= 0) return;
    if (batched_ > 0 && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batched_ += count;
}

void NullRenderer::flush() {
    if (batched_ > 0) countDraw(batched_);
    batched_ = 0;
    batchTexture_ = nullptr;
}

Rect NullRenderer::visibleRect() const {
    if (!targets_.empty()) return targets_.back();
    return Director::instance().getVisibleRect();
}

void NullRenderer::beginTarget(Texture2D* target) {
    flush();
    // A picture that is not a target leaves drawing where it was.
    const Rect shown = target && target->isRenderTarget() ? Rect(Vec2(), target->contentSize()) : visibleRect();
    targets_.push_back(shown);
}

void NullRenderer::endTarget() {
    flush();
    if (!targets_.empty()) targets_.pop_back();
}

}  // namespace sprout
