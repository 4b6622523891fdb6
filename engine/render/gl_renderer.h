#pragma once
// The OpenGL ES 2.0 renderer: shaders at `#version 100`, vertex buffers only (so
// the same code runs under WebGL), premultiplied alpha throughout.
//
// Quads arrive in drawing order and are batched: consecutive quads that share
// texture, blend function and shader go out as one draw call. The surface
// shows the director's visible rectangle of design units: the design space
// stretched over it (exact fit), or drawn centred with its proportions kept and
// every draw clipped to that design area except side art (show-all). Render
// targets use their own projection of one unit per texel. Textures are uploaded on first use, a
// band of rows at a time as they are decoded (no whole CPU copy is held), once; a
// texture the driver has no memory for is logged and draws nothing. A picture or atlas page not drawn
// for two seconds gives its GPU copy back; drawn again, it is read again.
//
// A lost GL context: the platform calls contextLost() when the old context is
// gone and contextRestored() once a new one is current. Shaders and buffers are
// made again at once; every texture comes back on its next use (pictures reload
// from their files; render targets come back with what keepTargets() read from
// them while the old context still lived, or cleared when it was not called).
//
// Needs a current GL context when constructed and whenever it draws.

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/ref.h"
#include "render/renderer.h"

namespace sprout {

class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // True when the buffers exist and the program most pictures are drawn
    // with linked (the others are linked on their first use).
    bool ok() const { return ready_; }

    // The surface drawn into between beginFrame and endFrame: its size in
    // pixels and its framebuffer (0: the default one).
    void setSurface(int pixelWidth, int pixelHeight, std::uint32_t framebuffer = 0);
    int surfaceWidth() const { return surfaceW_; }
    int surfaceHeight() const { return surfaceH_; }

    void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, int count) override;
    void flush() override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    Rect visibleRect() const override;
    void beginSideArt() override;
    void endSideArt() override;
    void beginFrame() override;
    void endFrame() override;
    void submit() override;

    void beginTarget(Texture2D* target) override;
    void endTarget() override;
    void clear(Color4F colour) override;
    bool readTarget(Texture2D* target, std::vector<std::uint8_t>& rgba) override;

    // The surface's pixels as last drawn, rows top to bottom, RGBA8.
    bool readSurface(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // `count` rows of them from row `firstRow` (0: the top row), top to
    // bottom, so that a large surface can be read a band at a time.
    bool readSurfaceRows(int firstRow, int count, std::vector<std::uint8_t>& rgba);

    // Reads every render target of this context back (see Renderer::keepTargets).
    void keepTargets() override;
    void releasePicturesNotDrawnThisFrame() override;
    void prepare(Texture2D* texture) override;
    bool uploadPrepared(std::size_t budget) override;
    void forgetPrepared() override;
    // Frees the GPU copy of every picture and atlas page (render targets
    // aside) last drawn before `frame` (frames are counted by beginFrame);
    // one drawn again is uploaded again from its file.
    void releasePicturesNotDrawnSince(std::uint64_t frame);
    // Every kIdleCheckFrames frames, while more than idleReleaseAbove() bytes
    // of textures are held, endFrame frees what was not drawn in the last
    // kIdleFrames (two seconds at 60 frames a second). Below that mark nothing
    // idle is freed: a picture freed mid-screen and shown again decodes on the
    // frame thread, which costs a visible hitch; the default mark lies above
    // what any screen holds at 1x, so only the sharp set pays that price.
    //
    // A render target that holds nothing (new, or cleared to transparent and
    // not drawn into since) and was not drawn into or shown in the last
    // kIdleFrames gives its GPU memory back at those checks whatever the
    // mark: made again at its next use, cleared, it is the same, and that
    // costs a clear, not a decode.
    void releaseEmptyTargetsNotDrawnSince(std::uint64_t frame);
    static constexpr std::uint64_t kIdleFrames = 120;
    static constexpr std::uint64_t kIdleCheckFrames = 30;
    static constexpr std::size_t kDefaultIdleReleaseAbove = std::size_t{48} << 20;
    void setIdleReleaseAbove(std::size_t bytes) { idleReleaseAbove_ = bytes; }
    std::size_t idleReleaseAbove() const { return idleReleaseAbove_; }
    std::uint64_t frame() const { return frame_; }
    void contextLost();
    void contextRestored();
    std::uint32_t generation() const { return generation_; }

    // Texture uploads since construction (tests: decode once, upload once).
    int textureUploads() const { return uploads_; }

    // A software driver compiles a variant of a program for each blending,
    // format of the framebuffer drawn into and shape of the bound texture
    // (each side a power of two or not) the first time it is drawn with, in
    // that draw (15 to 130 ms each on llvmpipe here). From the second frame
    // on, each frame ends with one more such combination the game's nodes
    // produce, drawn as a quad of no area from a tiny texture of that shape
    // into the surface or a tiny render target (nothing shows, nothing is
    // counted), so that the first tinted sprite, page of a new shape, paint
    // stroke, sparkle or fade later in the game does not stall its frame.
    // The tiny objects go once the last is drawn. warmedVariants() counts
    // those drawn, up to kWarmVariants.
    static const int kWarmVariants;
    int warmedVariants() const { return warmed_; }

    // Draws those same combinations ahead on the calling thread's current
    // context, through objects of its own that it deletes again, and touches
    // nothing of any renderer. A driver that keeps compiled shaders in a disk
    // cache (Mesa's) stores each variant there, so a renderer on another
    // context of the same driver and framebuffer format then finds it instead of
    // compiling it in its first frames. Goes through them in the renderer's
    // order until `stop` is set; returns how many it drew.
    static int buildVariantsAhead(const std::atomic<bool>& stop);
    bool buildingVariantsAhead() const override { return ready_ && warmed_ < kWarmVariants; }

private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Target {
        RefPtr<Texture2D> texture;  // null: the surface
        std::uint32_t framebuffer = 0;
        // A render target with no storage and nothing in it: made by the
        // first draw that shows in it or a clear to a colour; until then
        // nothing is drawn, and the surface stays bound in its place.
        bool unmade = false;
        int width = 0, height = 0;  // pixels
        Rect units{0.f, 0.f, 1.f, 1.f};  // what the projection spans, in design units
        // The design area on the surface; drawing outside side art stays in it.
        PixelRect area;
        bool areaClips = false;  // false when the area is the whole target
        int sideArt = 0;         // open beginSideArt() calls
        std::vector<PixelRect> clips;
        // What drawing can reach now (the units less the area and clips in
        // force), in design units: quads outside it are dropped.
        Rect view;
    };
    // kTextured: texel times vertex colour; kUntinted: the texel alone, for
    // batches whose every vertex is white; kColour: vertex colour alone.
    enum Program { kTextured = 0, kColour = 1, kUntinted = 2, kPrograms = 3 };

    bool createObjects();
    // Links program `p` when it has not been yet; false when it cannot be
    // (logged the first time).
    bool ensureProgram(int p);
    // Makes GL draw with `program`, `texture` (when the program samples one)
    // and `blend`, setting only what differs from what GL is set to.
    void applyDrawState(int program, std::uint32_t texture, BlendFunc blend);
    // Writes `n` quads after the previous ones in the vertex buffer and draws them.
    void drawFromRing(const Quad* quads, int n);
    void warmNextVariant();
    void makeWarmObjects();
    void freeWarmObjects();
    void forgetWarmObjects();  // the context went: the names died with it
    void forgetObjects();
    void invalidateState();
    // GL name of the texture, uploading (or creating a render target) when it
    // has none in this context; 0 when it cannot be drawn.
    std::uint32_t ensureTexture(Texture2D* t);
    // A texture asked for by prepare(), and how far its upload has come.
    struct Prepared {
        RefPtr<Texture2D> texture;
        std::uint32_t name = 0;  // made, rows still coming
        int rows = 0;            // rows uploaded, from the top
        bool done = false;       // on the GPU (or nothing to upload)
    };
    Prepared* preparedEntry(const Texture2D* t);
    // Uploads rows of `p` worth up to `budget` bytes (at least one row);
    // returns the bytes uploaded. Waits for the decode when it still runs.
    std::size_t uploadRows(Prepared& p, std::size_t budget);
    // Fresh GL storage for a picture of w x h, bound, with the usual
    // filtering and clamping; counted as texture memory.
    std::uint32_t newPictureTexture(int w, int h, const void* pixels);
    void applyTarget(Target& t);
    void makeTarget(Target& t);
    void applyClip(Target& t);
    // A rectangle of the target's pixels in its design units.
    static Rect unitsOf(const Target& t, const PixelRect& r);
    // The target's pixels per square design unit, over the surface's pixels.
    double screensPerUnit(const Target& t) const;
    // The surface target's projection and design area, from the director.
    void layOutSurface(Target& s) const;
    Target& top() { return targets_.back(); }
    // Rows firstRow .. firstRow + count - 1 (from the top) of a framebuffer of
    // w x h, top row first.
    void readFramebuffer(std::uint32_t fbo, int w, int h, int firstRow, int count, std::vector<std::uint8_t>& rgba);

    static void deleteNames(std::uint32_t name, std::uint32_t framebuffer, std::uint32_t generation);

    bool ready_ = false;
    std::uint32_t generation_ = 0;
    std::uint32_t programs_[kPrograms] = {0, 0, 0};  // 0: not linked yet
    bool programFailed_[kPrograms] = {false, false, false};
    int projLocation_[kPrograms] = {-1, -1, -1};
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
    int ringQuads_ = 0;  // quads written into the vertex buffer since it last wrapped
    int warmed_ = 0;     // combinations of program and blending drawn ahead
    // What they are drawn with: a texture of each shape, a render target.
    bool warmObjectsMade_ = false;
    std::uint32_t warmTextures_[4] = {0, 0, 0, 0};
    std::uint32_t warmTargetTexture_ = 0;
    std::uint32_t warmFramebuffer_ = 0;

    int surfaceW_ = 1, surfaceH_ = 1;
    std::uint32_t surfaceFbo_ = 0;
    std::vector<Target> targets_;

    // The batch being collected.
    std::vector<Quad> batch_;
    std::uint32_t batchTexture_ = 0;
    BlendFunc batchBlend_;
    int batchProgram_ = kTextured;
    bool batchTinted_ = false;  // some quad in the batch is not white

    // What GL is set to (avoids redundant calls; reset whenever unsure).
    int curProgram_ = -1;
    std::uint32_t curTexture_ = 0xFFFFFFFFu;
    BlendFunc curBlend_{0xFFFFFFFFu, 0xFFFFFFFFu};
    bool projDirty_[kPrograms] = {true, true, true};

    std::unordered_map<std::uint32_t, std::size_t> liveTextures_;  // GL name -> bytes
    std::unordered_set<std::uint32_t> liveFramebuffers_;
    int uploads_ = 0;
    std::vector<Prepared> prepared_;
    std::uint64_t frame_ = 0;  // frames begun, to stamp what each draws
    std::size_t idleReleaseAbove_ = kDefaultIdleReleaseAbove;
};

}  // namespace sprout
