#include "render/renderer.h"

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

}  // namespace sprout
