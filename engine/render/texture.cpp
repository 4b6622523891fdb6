#include "render/texture.h"

#include <algorithm>
#include <cmath>

#include "base/file_utils.h"
#include "base/log.h"
#include "render/png.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sprout {

namespace {

// Decoded pictures are large and live only until they are uploaded. glibc
// raises its mmap threshold each time such a block is freed, so later ones
// come from the heap and their pages stay resident after they are freed. A
// fixed threshold keeps every large block in a mapping of its own, which
// goes back to the system as soon as it is freed.
void returnFreedPicturesToTheSystem() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    static const bool once = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)once;
#endif
}
TextureDeleter g_deleter = nullptr;
int g_maxSide = png::kMaxSide;
std::size_t g_budget = Texture2D::kDefaultDecodedBudget;
std::size_t g_decoded = 0;

std::size_t decodedSize(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u; }

std::vector<Texture2D*>& targets() {
    static std::vector<Texture2D*>* list = new std::vector<Texture2D*>;  // lives as long as the process
    return *list;
}
}  // namespace

const std::vector<Texture2D*>& Texture2D::renderTargets() { return targets(); }

void setTextureDeleter(TextureDeleter fn) { g_deleter = fn; }

int Texture2D::maxSide() { return g_maxSide; }
void Texture2D::setMaxSide(int pixels) { g_maxSide = pixels > 0 ? std::min(pixels, png::kMaxSide) : png::kMaxSide; }
std::size_t Texture2D::decodedBudget() { return g_budget; }
void Texture2D::setDecodedBudget(std::size_t bytes) { g_budget = bytes; }
std::size_t Texture2D::decodedBytes() { return g_decoded; }

Texture2D* Texture2D::createFromFile(const std::string& name, const std::string& path, int width, int height,
                                     float pixelsPerPoint) {
    auto* t = new Texture2D;
    t->pixelsPerPoint_ = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
    t->name_ = name;
    t->path_ = path;
    t->width_ = width;
    t->height_ = height;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createFromPixels(const std::string& name, int width, int height,
                                       std::vector<std::uint8_t> rgba) {
    auto* t = new Texture2D;
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        logEngine("texture %s: %zu bytes of pixels for %dx%d", name.c_str(), rgba.size(), width, height);
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    }
    t->pixels_ = std::move(rgba);
    t->keepPixels_ = true;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRegion(const std::string& name, Texture2D* page, int width, int height,
                                   const Region& r, float pixelsPerPoint) {
    auto* t = new Texture2D;
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    t->pixelsPerPoint_ = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
    t->region_ = true;
    t->opaque_ = r.opaque;
    const bool empty = r.w <= 0 || r.h <= 0 || !page || width <= 0 || height <= 0;
    if (empty) {
        t->trim_ = Trim{0.f, 0.f, 0.f, 0.f};
    } else {
        t->page_ = page;
        const float pw = static_cast<float>(page->pixelsWide()), ph = static_cast<float>(page->pixelsHigh());
        t->uv_ = UV{static_cast<float>(r.x) / pw, static_cast<float>(r.y) / ph, static_cast<float>(r.x + r.w) / pw,
                    static_cast<float>(r.y + r.h) / ph};
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        t->trim_ = Trim{static_cast<float>(r.left) / w, 1.f - static_cast<float>(r.top + r.h) / h,
                        static_cast<float>(r.left + r.w) / w, 1.f - static_cast<float>(r.top) / h};
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRenderTarget(const std::string& name, int width, int height) {
    auto* t = new Texture2D;
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    t->renderTarget_ = true;
    t->clearDrawn(false);
    targets().push_back(t);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (renderTarget_) {
        auto& list = targets();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == this) {
                *it = list.back();
                list.pop_back();
                break;
            }
    }
    if (counted_) g_decoded -= decodedSize(width_, height_);
    if ((glName_ || glFramebuffer_) && g_deleter) g_deleter(glName_, glFramebuffer_, glGeneration_);
}

void Texture2D::prefetch() {
    if (renderTarget_ || region_ || broken_ || path_.empty() || !pixels_.empty() || decoded_ || glName_) return;
    const std::size_t bytes = decodedSize(width_, height_);
    if (!counted_ && (bytes > g_budget || g_decoded > g_budget - bytes)) return;  // pixels() says why
    returnFreedPicturesToTheSystem();
    auto out = std::make_shared<Decoded>();
    decoded_ = out;
    // The job holds only its own result and the path: the texture may go first.
    decoding_ = BackgroundWorker::shared().post([out, path = path_, name = name_, w = width_, h = height_] {
        int nobody = 0;
        if (!out->owner.compare_exchange_strong(nobody, 1)) return;  // the frame thread took it
        auto data = FileUtils::readPath(path);
        png::Image img;
        if (!data || !png::decode(data->data(), data->size(), img, name.c_str()) || img.width != w || img.height != h)
            return;
        png::premultiply(img.rgba);
        out->rgba = std::move(img.rgba);
        out->ok = true;
    });
}

bool Texture2D::pixelsAtHand() const {
    if (renderTarget_ || region_ || broken_ || path_.empty() || !pixels_.empty()) return true;
    return decoded_ && decoding_.done();
}

const std::vector<std::uint8_t>* Texture2D::pixels() {
    if (renderTarget_ || region_) return nullptr;
    if (!pixels_.empty()) return &pixels_;
    if (broken_ || path_.empty()) return nullptr;
    if (decoded_) {
        // Decoding on the worker: wait for what is left of it, or decode here
        // when the worker has not started on it yet (other jobs before it).
        // A decode that failed is done again here, where its trouble is logged.
        std::shared_ptr<Decoded> d = std::move(decoded_);
        int nobody = 0;
        const bool mine = d->owner.compare_exchange_strong(nobody, 2);
        if (!mine) decoding_.wait();
        decoding_ = BackgroundWorker::Task();
        if (!mine && d->ok && d->rgba.size() == decodedSize(width_, height_)) {
            const std::size_t bytes = decodedSize(width_, height_);
            if (counted_ || (bytes <= g_budget && g_decoded <= g_budget - bytes)) {
                pixels_ = std::move(d->rgba);
                if (!counted_) g_decoded += bytes;
                counted_ = true;
                return &pixels_;
            }
        }
    }
    const std::size_t bytes = decodedSize(width_, height_);
    if (!counted_ && (bytes > g_budget || g_decoded > g_budget - bytes)) {
        logEngine("picture \"%s\" (%dx%d) would take the decoded pictures past their budget of %zu MB; skipped",
                  name_.c_str(), width_, height_, g_budget >> 20);
        broken_ = true;
        return nullptr;
    }
    returnFreedPicturesToTheSystem();
    auto data = FileUtils::readPath(path_);
    png::Image img;
    if (!data || !png::decode(data->data(), data->size(), img, name_.c_str()) ||
        img.width != width_ || img.height != height_) {
        if (data && img.width && (img.width != width_ || img.height != height_))
            logEngine("texture %s changed size on disk", name_.c_str());
        if (!data) logEngine("texture %s: cannot read %s", name_.c_str(), path_.c_str());
        broken_ = true;
        return nullptr;
    }
    png::premultiply(img.rgba);
    pixels_ = std::move(img.rgba);
    if (!counted_) g_decoded += bytes;
    counted_ = true;
    return &pixels_;
}

void Texture2D::clearDrawn(bool everything) {
    if (!renderTarget_) return;
    trim_ = everything ? Trim{} : Trim{0.f, 0.f, 0.f, 0.f};
    uv_ = UV{trim_.x0, trim_.y0, trim_.x1, trim_.y1};
}

void Texture2D::addDrawn(float x0, float y0, float x1, float y1) {
    if (!renderTarget_ || width_ <= 0 || height_ <= 0 || !(x1 > x0) || !(y1 > y0)) return;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Whole texels, so that filtering at the edge meets what is there.
    const float fx0 = std::max(0.f, std::floor(x0 - 1.f) / w), fx1 = std::min(1.f, std::ceil(x1 + 1.f) / w);
    const float fy0 = std::max(0.f, std::floor(y0 - 1.f) / h), fy1 = std::min(1.f, std::ceil(y1 + 1.f) / h);
    if (hasPixelsToDraw()) {
        trim_ = Trim{std::min(trim_.x0, fx0), std::min(trim_.y0, fy0), std::max(trim_.x1, fx1),
                     std::max(trim_.y1, fy1)};
    } else {
        trim_ = Trim{fx0, fy0, fx1, fy1};
    }
    // A render target's rows are bottom-up: v grows with y.
    uv_ = UV{trim_.x0, trim_.y0, trim_.x1, trim_.y1};
}

void Texture2D::dropPixels() {
    if (!keepPixels_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
}

}  // namespace sprout
