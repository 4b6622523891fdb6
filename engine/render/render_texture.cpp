/*
 * Draws nodes into an offscreen texture, counts the work, and shows the result as a sprite or
 * saves it as PNG. drawing_ is the state the drawing calls share: begin() sets it to the renderer
 * in use and end() clears it. clear() and drawNode() join an open drawing or open and close one of
 * their own. Saving reads the pixels back, then encodes them and writes the file.
 */
#include "render/render_texture.h"

#include <cstdio>

#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "render/png.h"
#include "render/texture.h"

namespace sprout {

namespace {
constexpr int kMaxSide = 8192;

// Used when the director has no renderer at all: draws are still counted.
NullRenderer& fallbackRenderer() {
    static NullRenderer r;
    return r;
}

// Divides colour by alpha, rounded to nearest, since PNG stores straight alpha. A stored 64 at
// alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 255 needs no change, alpha 0 would divide by
// zero, and a colour above its alpha is capped at 255.
void unpremultiply(std::vector<std::uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255 || a == 0) continue;
        for (int k = 0; k < 3; ++k) {
            const unsigned v = (rgba[i + k] * 255u + a / 2) / a;
            rgba[i + k] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    }
}
}  // namespace

RenderTexture* RenderTexture::create(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        logEngine("render texture: no texture of %d x %d pixels", w, h);
        return nullptr;
    }
    auto* rt = new RenderTexture;
    if (!rt->setUp(w, h)) {
        rt->release();
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::setUp(int w, int h) {
    static unsigned serial = 0;
    char name[64];
    std::snprintf(name, sizeof name, "render texture %u (%dx%d)", ++serial, w, h);
    width_ = w;
    height_ = h;
    texture_ = Texture2D::createRenderTarget(name, w, h);
    sprite_ = Sprite::createWithTexture(texture_.get());
    sprite_->setPosition(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    return true;
}

RenderTexture::~RenderTexture() {
    // Ending here, while texture_ is still held, keeps the renderer from being left with a target
    // that is gone.
    if (drawing_) {
        logEngine("render texture destroyed while drawing into it; drawing ends");
        end();
    }
}

Renderer& RenderTexture::renderer() {
    // An open drawing keeps the renderer it began with, so end() closes the target on the same
    // one.
    if (drawing_) return *drawing_;
    Renderer* r = Director::instance().getRenderer();
    return r ? *r : fallbackRenderer();
}

void RenderTexture::begin() {
    if (drawing_) {
        logEngine("render texture: begin() while drawing; ignored");
        return;
    }
    Renderer& r = renderer();
    r.beginTarget(texture_.get());
    drawing_ = &r;
    // Taken after beginTarget(), whose flush draws what was batched for the previous target; those
    // draws are not counted here.
    startStats_ = r.currentStats();
}

void RenderTexture::beginWithClear(Color4F colour) {
    begin();
    if (drawing_) drawing_->clear(colour);
}

void RenderTexture::end() {
    if (!drawing_) {
        logEngine("render texture: end() without begin(); ignored");
        return;
    }
    Renderer& r = *drawing_;
    // Quads still batched reach the counters only when flushed, so this comes before the
    // difference is taken.
    r.flush();
    const RenderStats& now = r.currentStats();
    drawCalls_ += now.drawCalls - startStats_.drawCalls;
    quads_ += now.quads - startStats_.quads;
    r.endTarget();
    drawing_ = nullptr;
}

void RenderTexture::clear(Color4F colour) {
    const bool open = drawing_ != nullptr;
    if (!open) begin();
    drawing_->clear(colour);
    if (!open) end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    const bool open = drawing_ != nullptr;
    if (!open) begin();
    node->visit(*drawing_, DrawState{});
    if (!open) end();
}

bool RenderTexture::readPixels(std::vector<std::uint8_t>& rgba) {
    return renderer().readTarget(texture_.get(), rgba);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool keepAlpha) {
    if (fileName.empty()) {
        logEngine("render texture: no file name to save to");
        return false;
    }
    const std::string path = fileName.front() == '/' ? fileName : FileUtils::instance().writablePath() + fileName;
    std::vector<std::uint8_t> rgba;
    if (!readPixels(rgba)) {
        logEngine("render texture: cannot save %s: no pixels to read (no GL)", path.c_str());
        return false;
    }
    // Without alpha the premultiplied colours are written as they are, which looks like the
    // picture laid over black.
    if (keepAlpha) unpremultiply(rgba);
    std::vector<std::uint8_t> encoded;
    if (!png::encode(rgba.data(), width_, height_, static_cast<size_t>(width_) * 4, keepAlpha, encoded)) {
        logEngine("render texture: cannot encode %s", path.c_str());
        return false;
    }
    return FileUtils::writeAtomically(path, encoded.data(), encoded.size());
}

void RenderTexture::draw(Renderer& r, const DrawState& state) {
    // A texture cannot be sampled reliably while it is the target being drawn to.
    if (drawing_ == &r) {
        logEngine("render texture: drawn into itself; skipped");
        return;
    }
    sprite_->visit(r, state);
}

}  // namespace sprout
