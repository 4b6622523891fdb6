#include "scene/sprite.h"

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
    if (texture_) uv = texture_->uv();
    float u0 = uv.u0, u1 = uv.u1;
    // v0 is the picture's top row; a render target stores rows bottom-up.
    float vTop = uv.v0, vBottom = uv.v1;
    if (texture_ && texture_->flippedV()) std::swap(vTop, vBottom);
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vTop, vBottom);

    const std::uint8_t a = state.opacity;
    const Color4B c{static_cast<std::uint8_t>((state.color.r * a + 127) / 255),
                    static_cast<std::uint8_t>((state.color.g * a + 127) / 255),
                    static_cast<std::uint8_t>((state.color.b * a + 127) / 255), a};
    Quad q;
    const Vec2 bl = m.apply({0.f, 0.f}), br = m.apply({s.width, 0.f});
    const Vec2 tl = m.apply({0.f, s.height}), tr = m.apply({s.width, s.height});
    q.bl = {bl.x, bl.y, u0, vBottom, c};
    q.br = {br.x, br.y, u1, vBottom, c};
    q.tl = {tl.x, tl.y, u0, vTop, c};
    q.tr = {tr.x, tr.y, u1, vTop, c};
    return q;
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_ || state.opacity == 0) return;
    const Size s = getContentSize();
    if (s.width <= 0.f || s.height <= 0.f) return;
    const Quad q = makeQuad(state);
    renderer.drawQuads(texture_.get(), blend_, &q, 1);
}

}  // namespace sprout
