#pragma once
// A node that owns an offscreen picture: create it at a pixel size (RGBA8888,
// fully transparent), draw nodes into it between begin() and end(), clear it,
// show it (the node draws its sprite, the right way up, over its content
// rectangle), and save it as a PNG.
//
// Inside begin()/end() nodes are drawn with the texture's own projection: one
// unit per texel, origin bottom left, so for a 1024 x 768 texture a design point
// is a texel. Everything drawn between begin() and end() is batched like a
// frame: stamping one sprite hundreds of times is one draw call.
//
//     paint->begin();
//     for (Vec2 p : points) { brush->setPosition(p); paint->drawNode(brush); }
//     paint->end();
//
// Without GL (the null renderer) a render texture still exists, has its size
// and counts its draws; it holds no pixels, so saving fails with a log line.

#include <cstdint>
#include <string>
#include <vector>

#include "base/color.h"
#include "render/renderer.h"
#include "scene/node.h"
#include "scene/sprite.h"

namespace sprout {

class Texture2D;

class RenderTexture : public Node {
public:
    // Null only for a size that is not positive or larger than 8192.
    static RenderTexture* create(int pixelsWide, int pixelsHigh);

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Texture2D* getTexture() const { return texture_.get(); }
    // The sprite that shows the texture (its blend function is the one the
    // texture is shown with).
    Sprite* getSprite() const { return sprite_.get(); }
    void setBlendFunc(BlendFunc b) { sprite_->setBlendFunc(b); }
    BlendFunc getBlendFunc() const { return sprite_->getBlendFunc(); }

    // Drawing into the texture. begin() and end() pair up; drawing between
    // them goes to the texture.
    void begin();
    void beginWithClear(Color4F colour);
    void end();
    bool isDrawing() const { return drawing_ != nullptr; }
    // Fills the texture with a colour at once (straight colour; transparent by default).
    void clear(Color4F colour = Color4F{0.f, 0.f, 0.f, 0.f});
    // Draws `node` and its children into the texture: the node's own transform
    // is taken relative to the texture (its parent's is ignored). Outside
    // begin()/end() it opens and closes a drawing of its own.
    void drawNode(Node* node);
    // The renderer to visit nodes into between begin() and end().
    Renderer& renderer();

    // Draw calls and quads that went into the texture since it was made.
    int drawCalls() const { return drawCalls_; }
    int quadsDrawn() const { return quads_; }

    // The pixels, rows top to bottom (the picture the right way up),
    // premultiplied RGBA8. False without GL.
    bool readPixels(std::vector<std::uint8_t>& rgba);
    // Saves the picture as PNG: a relative name goes to the writable
    // directory. Without alpha the picture is opaque RGB. Written atomically:
    // on failure false is returned and an earlier file stays as it was.
    bool saveToFile(const std::string& fileName, bool keepAlpha = false);

    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

private:
    bool setUp(int w, int h);

    int width_ = 0;
    int height_ = 0;
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    Renderer* drawing_ = nullptr;
    RenderStats startStats_;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace sprout
