#pragma once
// A picture on screen. Its content size is the picture's size, so its bounding
// box (the game's hit area) is the picture scaled. A sprite whose picture is
// missing has no size and draws nothing.

#include <string_view>

#include "render/renderer.h"
#include "scene/node.h"

namespace sprout {

class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    // Never null: a missing file gives an empty sprite (and one log line).
    static Sprite* create(std::string_view file);
    static Sprite* createWithTexture(Texture2D* texture);

    // Replaces the picture; the content size follows the new picture.
    void setTexture(Texture2D* texture);
    void setTexture(std::string_view file);
    Texture2D* getTexture() const { return texture_.get(); }

    void setFlipX(bool f) { flipX_ = f; }
    bool isFlipX() const { return flipX_; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipY() const { return flipY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const DrawState& state) override;

    // The quad this sprite draws under `state` (exposed for render textures and tests).
    Quad makeQuad(const DrawState& state) const;
    // Opaque pictures at least this large (in square points: a quarter of the
    // design window) are drawn without blending.
    static constexpr float kOpaqueArea = 1024.f * 768.f / 4.f;

protected:
    Sprite();
    ~Sprite() override;

private:
    // Whether only the picture's trimmed part is drawn.
    bool trimmed() const;

    RefPtr<Texture2D> texture_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
};

}  // namespace sprout
