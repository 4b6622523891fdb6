#include "scene/sprite.h"

#include <utility>

#include "render/texture.h"
#include "render/texture_cache.h"

namespace sprout {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    auto* s = new Sprite;
    s->autorelease();
    return s;
}

Sprite* Sprite::create(std::string_view file) {
    Sprite* s = create();
    s->setTexture(file);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    setContentSize(texture ? texture->contentSize() : Size());
}

void Sprite::setTexture(std::string_view file) { setTexture(TextureCache::instance().addImage(file)); }

Quad Sprite::makeQuad(const DrawState& state) const {
    const Size s = getContentSize();
    const Affine& m = state.toWorld;
    Texture2D::UV uv;
    Texture2D::Trim trim;
    if (texture_ && trimmed()) {
        uv = texture_->uv();
        trim = texture_->trim();
    }
    float u0 = uv.u0, u1 = uv.u1;
    // v0 is the picture's top row; a render target stores rows bottom-up.
    float vTop = uv.v0, vBottom = uv.v1;
    if (texture_ && texture_->flippedV()) std::swap(vTop, vBottom);
    // Only the trimmed part of the picture is drawn (the rest is transparent),
    // mirrored with the picture when it is flipped.
    float x0 = trim.x0, x1 = trim.x1, y0 = trim.y0, y1 = trim.y1;
    if (flipX_) {
        std::swap(u0, u1);
        x0 = 1.f - trim.x1;
        x1 = 1.f - trim.x0;
    }
    if (flipY_) {
        std::swap(vTop, vBottom);
        y0 = 1.f - trim.y1;
        y1 = 1.f - trim.y0;
    }
    x0 *= s.width;
    x1 *= s.width;
    y0 *= s.height;
    y1 *= s.height;

    const std::uint8_t a = state.opacity;
    const Color4B c{static_cast<std::uint8_t>((state.color.r * a + 127) / 255),
                    static_cast<std::uint8_t>((state.color.g * a + 127) / 255),
                    static_cast<std::uint8_t>((state.color.b * a + 127) / 255), a};
    Quad q;
    const Vec2 bl = m.apply({x0, y0}), br = m.apply({x1, y0});
    const Vec2 tl = m.apply({x0, y1}), tr = m.apply({x1, y1});
    q.bl = {bl.x, bl.y, u0, vBottom, c};
    q.br = {br.x, br.y, u1, vBottom, c};
    q.tl = {tl.x, tl.y, u0, vTop, c};
    q.tr = {tr.x, tr.y, u1, vTop, c};
    return q;
}

bool Sprite::trimmed() const {
    // A render target is shown only where it was drawn into, unless the blend
    // also writes where it is transparent.
    return !texture_ || !texture_->isRenderTarget() || blend_.dst == gl::ONE || blend_.dst == gl::ONE_MINUS_SRC_ALPHA;
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_ || state.opacity == 0 || (trimmed() && !texture_->hasPixelsToDraw())) return;
    const Size s = getContentSize();
    if (s.width <= 0.f || s.height <= 0.f) return;
    const Quad q = makeQuad(state);
    // A large picture that is opaque everywhere, drawn fully opaque, replaces
    // what is underneath: it is drawn without blending (a batch of its own,
    // worth it only for the pictures that fill much of the window).
    BlendFunc blend = blend_;
    if (state.opacity == 255 && blend_ == BlendFunc::premultiplied() && texture_->isOpaque() &&
        s.width * s.height >= kOpaqueArea)
        blend = BlendFunc::opaque();
    renderer.drawQuads(texture_.get(), blend, &q, 1);
}

}  // namespace sprout
