#include "render/texture.h"

#include "base/file_utils.h"
#include "base/log.h"
#include "render/png.h"

namespace sprout {

namespace {
TextureDeleter g_deleter = nullptr;

std::vector<Texture2D*>& targets() {
    static std::vector<Texture2D*>* list = new std::vector<Texture2D*>;  // lives as long as the process
    return *list;
}
}  // namespace

const std::vector<Texture2D*>& Texture2D::renderTargets() { return targets(); }

void setTextureDeleter(TextureDeleter fn) { g_deleter = fn; }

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
    if ((glName_ || glFramebuffer_) && g_deleter) g_deleter(glName_, glFramebuffer_, glGeneration_);
}

const std::vector<std::uint8_t>* Texture2D::pixels() {
    if (renderTarget_) return nullptr;
    if (!pixels_.empty()) return &pixels_;
    if (broken_ || path_.empty()) return nullptr;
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
    return &pixels_;
}

void Texture2D::dropPixels() {
    if (!keepPixels_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
}

}  // namespace sprout
