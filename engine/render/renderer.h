#pragma once
// What the scene graph hands to a renderer: textured quads already transformed
// into design space, in drawing order. A renderer batches consecutive quads that
// share texture and blend function into one draw call.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"

namespace sprout {

class Texture2D;

struct QuadVertex {
    float x, y;      // design space
    float u, v;      // texture coordinates
    Color4B color;   // premultiplied tint and opacity
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    // Area covered by quads drawn with blending, in surfaces: 1.0 is the
    // whole window once (offscreen targets count by their own pixels over
    // the window's).
    double blendedScreens = 0.0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Appends `count` quads; a change of texture or blend function ends a batch.
    // `texture` may be null: the quads are then drawn as plain colour.
    virtual void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, int count) = 0;
    // Draws whatever is batched.
    virtual void flush() = 0;

    // Limits drawing to a rectangle of the design space until the matching pop
    // (nested clips intersect). Flushes what was batched before.
    virtual void pushClip(const Rect& designRect) { (void)designRect; }
    virtual void popClip() {}

    // What the current target shows, in design units: a render target's own
    // rectangle, the window's design area, or under show-all the whole surface
    // (the design area and the bands beside it). Empty when nothing is shown.
    virtual Rect visibleRect() const { return Rect(); }
    // Drawing normally stays inside the design area; between these two it may
    // also reach the bands beside it (side art, transition overlays). They
    // pair up and nest; clips pushed still apply. Both flush.
    virtual void beginSideArt() { flush(); }
    virtual void endSideArt() { flush(); }

    // Start and end of a frame into the window (or the headless surface).
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // Hands everything drawn so far to the driver (glFlush). Every frame is
    // submitted: a software driver drawing offscreen keeps the buffers of
    // commands nobody flushed, and memory grows without end.
    virtual void submit() {}

    // Offscreen drawing (render textures). Flushes what was batched, then
    // draws into `target` (a render-target texture) with the target's own
    // projection, one unit per texel, origin bottom left, until the matching
    // endTarget(). Targets nest; the clip stack starts empty inside a target.
    virtual void beginTarget(Texture2D* target) { (void)target; flush(); }
    virtual void endTarget() { flush(); }
    // Fills the whole current target (or the screen) with a colour, given
    // straight; it is stored premultiplied.
    virtual void clear(Color4F colour) { (void)colour; flush(); }
    // The pixels of a render target, rows top to bottom, premultiplied RGBA8.
    // False when there is nothing to read (no GL).
    virtual bool readTarget(Texture2D* target, std::vector<std::uint8_t>& rgba) {
        (void)target;
        rgba.clear();
        return false;
    }

    // Counters of the last finished frame and of the one being drawn.
    const RenderStats& lastFrameStats() const { return last_; }
    const RenderStats& currentStats() const { return current_; }

    // The drawing context may go soon (the frame loop stops as the application
    // leaves the foreground, or the platform is about to drop the context):
    // what render targets hold is kept, so that they come back as they were.
    virtual void keepTargets() {}

    // Frees the GPU copy of every picture (and atlas page) not drawn yet in
    // this frame; one drawn again later is read from its file again. For the
    // moment a screen stops being drawn for good while the next one starts
    // (a fade's middle): what only the old screen showed need not wait for
    // that screen to go. Render targets keep theirs.
    virtual void releasePicturesNotDrawnThisFrame() {}

    // ---- pictures a screen about to show needs, uploaded ahead ----
    // A texture (a picture's atlas page, or the picture itself; a render
    // target is made) to have on the GPU before the screen that draws it
    // shows; its decode starts now. Kept, and not released by
    // releasePicturesNotDrawnThisFrame(), until forgetPrepared().
    virtual void prepare(Texture2D* texture) { (void)texture; }
    // One frame's share of that work: rows of the pictures whose decode is
    // done, in slices, up to `budget` bytes (at least one row of a picture
    // begun); a picture still decoding waits for a later frame. A budget of
    // kUploadEverything waits for the decodes and sends all that is left.
    // True when everything asked for is on the GPU (at once without GL).
    virtual bool uploadPrepared(std::size_t budget) { (void)budget; return true; }
    // Lets the list go; uploads not finished are dropped.
    virtual void forgetPrepared() {}
    // Upload budgets: a frame that also draws a screen, one that shows only
    // black (a fade waiting at its middle), and no limit.
    static constexpr std::size_t kUploadBytesPerFrame = 4u << 20;
    static constexpr std::size_t kUploadBytesPerBlackFrame = 12u << 20;
    static constexpr std::size_t kUploadEverything = static_cast<std::size_t>(-1);

    // True for renderers that draw nothing (tests without GL).
    virtual bool isNull() const { return false; }
    // True while the renderer still has the driver build draw variants ahead,
    // one a frame from its first frames on (see GLRenderer).
    virtual bool buildingVariantsAhead() const { return false; }

    // Texture memory: bytes of every texture uploaded and not yet freed
    // (pictures and render targets, RGBA8), and the most held at once since
    // the last reset of the peak.
    std::size_t textureBytes() const { return textureBytes_; }
    std::size_t peakTextureBytes() const { return peakTextureBytes_; }
    void resetPeakTextureBytes() { peakTextureBytes_ = textureBytes_; }
    // Textures uploaded and not yet freed (atlas pages, single pictures,
    // render targets).
    int texturesHeld() const { return textures_; }

protected:
    void addTextureBytes(std::size_t n) {
        textureBytes_ += n;
        ++textures_;
        if (textureBytes_ > peakTextureBytes_) peakTextureBytes_ = textureBytes_;
    }
    void removeTextureBytes(std::size_t n) {
        textureBytes_ = n > textureBytes_ ? 0 : textureBytes_ - n;
        if (textures_ > 0) --textures_;
    }
    void forgetTextureBytes() {
        textureBytes_ = 0;
        textures_ = 0;
    }

    void countDraw(int quads) { ++current_.drawCalls; current_.quads += quads; }
    // The area of `q` inside `view` (the current target's visible rectangle
    // in design units), in square design units; 0 when drawing it with
    // `blend` cannot change a pixel there: a quad wholly outside, one with no
    // area (a node scaled to 0), one whose colour is fully transparent under
    // a blend that then keeps what is underneath. `inside`, when given, gets
    // the quad's bounding box within the view.
    static double coverage(const Quad& q, BlendFunc blend, const Rect& view, Rect* inside = nullptr);
    // Adds to the frame's blended area, in windows.
    void countBlended(double screens) { current_.blendedScreens += screens; }
    void finishStats() { last_ = current_; current_ = RenderStats{}; }

    RenderStats last_;
    RenderStats current_;
    std::size_t textureBytes_ = 0;
    std::size_t peakTextureBytes_ = 0;
    int textures_ = 0;
};

// Counts what it would draw, batching like a real renderer; used headless
// without a GL context.
class NullRenderer : public Renderer {
public:
    void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, int count) override;
    void flush() override;
    void beginFrame() override {}
    void endFrame() override { flush(); finishStats(); }
    bool isNull() const override { return true; }
    // What a GL renderer would show: the director's visible rectangle on the
    // surface (so side art is asked for and counted), a target's own inside one.
    Rect visibleRect() const override;
    void beginTarget(Texture2D* target) override;
    void endTarget() override;
    void clear(Color4F colour) override;

private:
    std::vector<Rect> targets_;  // what each open target shows
    std::vector<Texture2D*> targetTextures_;  // and which render target it is (null: none)
    const Texture2D* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    int batched_ = 0;
};

// Draws nothing: lists the textures GL would bind to draw what is visited
// (each once, in drawing order: the atlas page of a picture on one, render
// targets shown as pictures), leaving out quads that cannot show.
class TextureProbe : public NullRenderer {
public:
    void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, int count) override;
    const std::vector<Texture2D*>& textures() const { return textures_; }

private:
    std::vector<Texture2D*> textures_;
};

}  // namespace sprout
