/*
 * Sets up the two full-window containers and paints a scene's side art in the bands left and right
 * of the design area. Both turn the centre anchor into a mere pivot, and take the director's
 * window size as their content size in init(). setSideArt() only stores a name; draw() fetches the
 * picture on the first frame that has a band and keeps it until a name is set again.
 */
#include "scene/layer.h"

#include <algorithm>

#include "director/director.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/texture_cache.h"

namespace sprout {

Layer::Layer() {
    markAsLayer();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene() = default;

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

void Scene::setSideArt(std::string_view picture) {
    sideArtName_ = std::string(picture);
    sideArt_ = nullptr;
}

void Scene::draw(Renderer& renderer, const DrawState& state) {
    if (sideArtName_.empty() || state.opacity == 0) return;
    const Rect visible = renderer.visibleRect();
    const Size win = getContentSize();
    // With a window 1000 wide and a visible x range of -100 to 1100, both bands are 100 wide.
    const float left = 0.f - visible.minX(), right = visible.maxX() - win.width;
    if (!(left > 0.f) && !(right > 0.f)) return;
    if (!sideArt_) {
        // Clearing the name makes later draws return at the first test instead of asking the cache
        // every frame.
        sideArt_ = TextureCache::instance().addImage(sideArtName_);
        // A missing picture is logged once by the cache; the bands stay plain.
        if (!sideArt_) sideArtName_.clear();
    }
    if (!sideArt_) return;
    const Size art = sideArt_->contentSize();
    const float half = art.width / 2.f;
    if (!(half > 0.f) || !(art.height > 0.f)) return;

    const Texture2D::UV uv = sideArt_->uv();
    const float uMid = (uv.u0 + uv.u1) / 2.f, uHalf = (uv.u1 - uv.u0) / 2.f;
    const std::uint8_t a = state.opacity;
    // The quads are blended as premultiplied, so the tint is scaled by the opacity here, rounded:
    // 200 at opacity 128 gives 100.
    const Color4B c{static_cast<std::uint8_t>((state.color.r * a + 127) / 255),
                    static_cast<std::uint8_t>((state.color.g * a + 127) / 255),
                    static_cast<std::uint8_t>((state.color.b * a + 127) / 255), a};
    const Affine& m = state.toWorld;
    auto strip = [&](float x0, float x1, float u0, float u1) {
        const Vec2 bl = m.apply({x0, 0.f}), br = m.apply({x1, 0.f});
        const Vec2 tl = m.apply({x0, win.height}), tr = m.apply({x1, win.height});
        Quad q;
        q.bl = {bl.x, bl.y, u0, uv.v1, c};
        q.br = {br.x, br.y, u1, uv.v1, c};
        q.tl = {tl.x, tl.y, u0, uv.v0, c};
        q.tr = {tr.x, tr.y, u1, uv.v0, c};
        return q;
    };
    Quad quads[2];
    int n = 0;
    if (left > 0.f) {
        // A band of 100 beside a half of 200 gives 0.5: it shows the part of the half nearest the
        // picture's centre, unstretched.
        const float part = std::min(left, half) / half;
        quads[n++] = strip(-left, 0.f, uMid - uHalf * part, uMid);
    }
    if (right > 0.f) {
        const float part = std::min(right, half) / half;
        quads[n++] = strip(win.width, win.width + right, uMid, uMid + uHalf * part);
    }
    renderer.beginSideArt();
    renderer.drawQuads(sideArt_.get(), BlendFunc::premultiplied(), quads, n);
    renderer.endSideArt();
}

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

}  // namespace sprout
