#pragma once
// A picture the renderer can draw. Its size is known as soon as it exists (from
// the PNG header); its pixels are decoded when a GL renderer uploads it, a
// band of rows at a time that goes up as soon as it is decoded, so a picture
// never has all of its pixels on the CPU beside its GPU copy. A picture may also be a
// region of an atlas page: it keeps its own size (so sprites, hit boxes and
// anchor points are the same), the page holds its pixels, and only the part
// of it that has visible pixels (its trim) is drawn. A lost GL context only
// marks the texture for upload again: it reloads from its file. A picture too
// large for the renderer, one past the decoded-picture budget, and one whose
// pixels cannot be allocated are refused with a log line; the game goes on.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/ref.h"

namespace sprout {

class Texture2D : public Ref {
public:
    // A texture backed by a PNG file (full path); size read from its header.
    // `pixelsPerPoint` is 2 for a picture of the sharp set: it is shown at half
    // its pixel size, so it covers the same points as its 1x twin.
    static Texture2D* createFromFile(const std::string& name, const std::string& path, int width, int height,
                                     float pixelsPerPoint = 1.f);
    // A texture from premultiplied RGBA8 pixels, rows top to bottom (embedded
    // particle textures, test pictures). Keeps the pixels for context loss.
    static Texture2D* createFromPixels(const std::string& name, int width, int height,
                                       std::vector<std::uint8_t> premultipliedRgba);
    // A GPU-only texture (render targets); it has no pixels to reload.
    static Texture2D* createRenderTarget(const std::string& name, int width, int height);
    // A picture of width x height pixels on an atlas page: its visible part is
    // the rectangle (x, y, w, h) of the page (rows from the top), lying at
    // (left, top) in the picture; the rest of the picture is transparent. An
    // empty rectangle is a picture with no visible pixel (it needs no page).
    // `opaque`: every pixel of the picture is fully opaque.
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;
        int left = 0, top = 0;
        bool opaque = false;
    };
    static Texture2D* createRegion(const std::string& name, Texture2D* page, int width, int height,
                                   const Region& region, float pixelsPerPoint = 1.f);

    const std::string& name() const { return name_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // The size in points (design units) a sprite of this picture has.
    Size contentSize() const {
        return Size(static_cast<float>(width_) / pixelsPerPoint_, static_cast<float>(height_) / pixelsPerPoint_);
    }
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    // Bytes the picture takes once uploaded (RGBA8).
    std::size_t byteSize() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u; }

    // The part of the GL texture this picture uses, in texture coordinates
    // (0..1; v = 0 is the top row). All of it unless the picture lives in an atlas.
    struct UV { float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f; };
    const UV& uv() const { return uv_; }
    // The part of the picture that has pixels to draw, as fractions of its
    // size from the bottom left (x0, y0) to the top right (x1, y1); all of it
    // unless the picture was trimmed; nothing (x1 <= x0) for an empty one.
    struct Trim { float x0 = 0.f, y0 = 0.f, x1 = 1.f, y1 = 1.f; };
    const Trim& trim() const { return trim_; }
    bool hasPixelsToDraw() const { return trim_.x1 > trim_.x0 && trim_.y1 > trim_.y0; }
    // Every pixel is fully opaque (known for atlas pictures).
    bool isOpaque() const { return opaque_; }
    // The texture GL binds to draw this picture: its atlas page, or itself.
    Texture2D* glTexture() { return page_ ? page_.get() : this; }
    const Texture2D* glTexture() const { return page_ ? page_.get() : this; }

    // ---- used by renderers ----
    // The pixels of a texture made from them (createFromPixels); nullptr for
    // the others.
    const std::vector<std::uint8_t>* pixels();
    // Premultiplied RGBA8 rows for an upload, top to bottom: `count` rows from
    // row `first`, valid until the next call on this texture's rows.
    struct Rows {
        const std::uint8_t* rgba = nullptr;
        int first = 0;
        int count = 0;
    };
    // The next rows after those handed out since the last dropPixels(), at
    // most `maxRows`. A picture from a file decodes them a band at a time,
    // ahead on the shared background worker, a few bands ahead of the upload
    // (one before it starts). With `wait` false only rows decoded already are
    // handed out (count 0: none yet); with it true the call decodes here, or
    // waits for the band the worker is on. Count 0 too once every row was
    // handed out. False when there are no pixels to upload: a render target,
    // a region, a broken or missing file or one past the decoded-picture
    // budget (each logged once).
    bool nextRows(int maxRows, bool wait, Rows& out);
    // Starts decoding the file's first band of rows on the shared background
    // worker, so that the upload finds rows ready (an atlas page of the screen
    // being built, decoded while the screen before still shows). Nothing for a
    // picture uploaded, broken or not from a file, or one that would take the
    // decoded pictures past their budget.
    void prefetch();
    // True when nextRows() with `wait` false hands out rows or fails at once:
    // rows are decoded and waiting, the pixels are in memory, every row was
    // handed out, or there is nothing to decode (a render target, a region, a
    // broken picture, one past the decoded-picture budget). False while the
    // next band still decodes, and for a file nothing decodes yet.
    bool rowsAtHand() const;
    // Ends an upload, finished or given up: the decoded rows and the file's
    // bytes are freed (the pixels of a texture made from them stay), and the
    // next nextRows() starts again from the top.
    void dropPixels();
    // Rows a band holds: about kBandBytes of them, at least one. Bands are
    // small, so that a picture the frame waits for (decoded while it goes up)
    // holds only the band going up and the one decoding; there are many of
    // them, so that an upload in slices still finds a frame's slice decoded
    // (kBandsAhead x kBandBytes, the frame's upload budget).
    static constexpr std::size_t kBandBytes = std::size_t{256} << 10;
    // Bands decoded ahead of the upload once it has started (the one handed
    // out included), and of an upload that waits for every row.
    static constexpr int kBandsAhead = 16;
    static constexpr int kBandsAheadWaiting = 2;
    // Bands decoded ahead of a picture whose upload has not started yet, for
    // the pictures asked for from now on: one by default, so pictures wanted
    // early hold little. A launch asks for kBandsAhead while no frame can draw
    // yet (the GL driver still loads), so its first screen's pictures are
    // decoded by the time that frame uploads them, and sets it back once the
    // view is open. Clamped to 1..kBandsAhead; rendering thread only.
    static void setBandsAheadBeforeUpload(int bands);
    static int bandsAheadBeforeUpload();
    // Bytes of decoded rows all pictures hold on the CPU now, and the most
    // held at once since the last reset of the peak (any thread).
    static std::size_t rowBytesHeld();
    static std::size_t peakRowBytesHeld();
    static void resetPeakRowBytesHeld();
    bool isRenderTarget() const { return renderTarget_; }
    std::uint32_t glName() const { return glName_; }
    // The framebuffer that draws into a render target (0 for pictures).
    std::uint32_t glFramebuffer() const { return glFramebuffer_; }
    std::uint32_t glGeneration() const { return glGeneration_; }
    void setGl(std::uint32_t name, std::uint32_t generation) { setGl(name, 0, generation); }
    void setGl(std::uint32_t name, std::uint32_t framebuffer, std::uint32_t generation) {
        glName_ = name;
        glFramebuffer_ = framebuffer;
        glGeneration_ = generation;
    }
    // The renderer's frame that last drew it.
    std::uint64_t drawnInFrame() const { return drawnFrame_; }
    void setDrawnInFrame(std::uint64_t frame) { drawnFrame_ = frame; }
    // A render target flips v: its rows are stored bottom-up.
    bool flippedV() const { return renderTarget_; }

    // ---- bounds on pictures from files ----
    // The largest side a picture may have: the renderer's texture limit (a GL
    // renderer sets it from its context), never above what the PNG decoder
    // takes. Larger pictures are refused from their header, before decoding.
    static int maxSide();
    static void setMaxSide(int pixels);
    // Decoded bytes (4 per pixel) all file-backed pictures alive may hold, on
    // the GPU or the CPU. A picture that would take the total past it is
    // refused before decoding (logged once; it draws nothing).
    static constexpr std::size_t kDefaultDecodedBudget = 768u * 1024u * 1024u;
    static std::size_t decodedBudget();
    static void setDecodedBudget(std::size_t bytes);
    // What the pictures alive hold now, counted from their first decode until
    // they go away.
    static std::size_t decodedBytes();

    // ---- render targets: the part drawn into since the last clear ----
    // Nothing after a clear to transparent (and when new), all of it after a
    // clear to any other colour; it grows by the bounds of what is drawn
    // (texels, y up). trim() and uv() are that part, so a sprite showing the
    // target covers only where something was drawn.
    void clearDrawn(bool everything);
    void addDrawn(float x0, float y0, float x1, float y1);

    // ---- render targets across a lost GL context ----
    // Every render target alive (rendering thread only).
    static const std::vector<Texture2D*>& renderTargets();
    // What a render target held when its context was about to go, rows
    // bottom-up as GL reads them; the renderer puts it back when it makes the
    // target again, or drops it when the context stayed.
    void keepContent(std::vector<std::uint8_t> rowsBottomUp) { pixels_ = std::move(rowsBottomUp); }
    bool hasKeptContent() const { return renderTarget_ && !pixels_.empty(); }
    std::vector<std::uint8_t> takeContent() {
        std::vector<std::uint8_t> out;
        if (renderTarget_) out.swap(pixels_);
        return out;
    }

private:
    Texture2D() = default;
    ~Texture2D() override;

    std::string name_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    float pixelsPerPoint_ = 1.f;
    UV uv_;
    Trim trim_;
    RefPtr<Texture2D> page_;
    bool region_ = false;
    bool opaque_ = false;
    std::vector<std::uint8_t> pixels_;
    bool keepPixels_ = false;
    bool renderTarget_ = false;
    bool broken_ = false;
    bool counted_ = false;  // its decoded size is in decodedBytes()
    std::uint32_t glName_ = 0;
    std::uint32_t glFramebuffer_ = 0;
    std::uint32_t glGeneration_ = 0;
    std::uint64_t drawnFrame_ = 0;
    int rowsHanded_ = 0;  // rows of pixels_ handed out by nextRows()
    // The rows being decoded from the file, shared with the worker's jobs.
    struct RowStream;
    std::shared_ptr<RowStream> stream_;
    bool fitsBudget() const;
    bool startStream();
};

// Hook through which a GL renderer frees a texture's GL names when the texture
// goes away (none when no GL). Names of an older generation belong to a lost
// context and must not be deleted.
using TextureDeleter = void (*)(std::uint32_t glName, std::uint32_t framebuffer, std::uint32_t generation);
void setTextureDeleter(TextureDeleter fn);

}  // namespace sprout
