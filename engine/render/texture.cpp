#include "render/texture.h"

#include <algorithm>

#include "base/file_utils.h"
#include "base/log.h"
#include "render/png.h"

namespace sprout {

namespace {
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

Texture2D* Texture2D::createRenderTarget(const std::string& name, int width, int height) {
    auto* t = new Texture2D;
    t->name_ = name;
    t->width_ = width;
    t->height_ = height;
    t->renderTarget_ = true;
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

const std::vector<std::uint8_t>* Texture2D::pixels() {
    if (renderTarget_) return nullptr;
    if (!pixels_.empty()) return &pixels_;
    if (broken_ || path_.empty()) return nullptr;
    const std::size_t bytes = decodedSize(width_, height_);
    if (!counted_ && (bytes > g_budget || g_decoded > g_budget - bytes)) {
        logEngine("picture \"%s\" (%dx%d) would take the decoded pictures past their budget of %zu MB; skipped",
                  name_.c_str(), width_, height_, g_budget >> 20);
        broken_ = true;
        return nullptr;
    }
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

void Texture2D::dropPixels() {
    if (!keepPixels_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
}

}  // namespace sprout
