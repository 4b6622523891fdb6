#include "render/texture_cache.h"

#include <cstdio>

#include "base/file_utils.h"
#include "base/log.h"
#include "render/particle_system.h"
#include "render/png.h"

namespace sprout {

TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache;  // textures outlive no GL context at exit
    return *cache;
}

Texture2D* TextureCache::find(std::string_view file) const {
    auto it = textures_.find(std::string(file));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (texture) textures_[name] = texture;
}

Texture2D* TextureCache::addImage(std::string_view file) {
    std::string key(file);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    if (failed_.count(key)) return nullptr;

    float pixelsPerPoint = 1.f;
    std::string path;
    const bool relative = !key.empty() && key.front() != '/';
    if (sharp_ && relative) {
        path = FileUtils::instance().fullPathFor(std::string(kSharpFolder) + key);
        if (!path.empty()) pixelsPerPoint = 2.f;
        else logEngine("no sharp picture \"%s\"; the 1x one is shown", key.c_str());
    }
    if (path.empty()) path = FileUtils::instance().fullPathFor(file);
    int w = 0, h = 0;
    bool ok = false;
    if (!path.empty()) {
        // The header is within the first few dozen bytes.
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::uint8_t head[64];
            size_t n = std::fread(head, 1, sizeof head, f);
            std::fclose(f);
            ok = png::readSize(head, n, w, h);
        }
    }
    // Refused from the header, before a byte is decoded.
    const bool tooLarge = ok && (w > Texture2D::maxSide() || h > Texture2D::maxSide());
    if (tooLarge) {
        logEngine("picture \"%s\" is %dx%d, larger than the renderer's limit of %d; skipped", key.c_str(), w, h,
                  Texture2D::maxSide());
    } else if (!ok) {
        logEngine(path.empty() ? "missing picture \"%s\"" : "broken picture \"%s\"", key.c_str());
    }
    if (!ok || tooLarge) {
        failed_[key] = true;
        missing_.push_back(key);
        return nullptr;
    }
    Texture2D* t = Texture2D::createFromFile(key, path, w, h, pixelsPerPoint);
    textures_[key] = t;
    return t;
}

void TextureCache::removeAll() {
    // Parsed particle files hold textures of this cache: they go with it.
    ParticleCache::instance().clear();
    textures_.clear();
    failed_.clear();
    missing_.clear();
}

}  // namespace sprout

namespace sprout {

std::size_t TextureCache::removeUnusedTextures() {
    // Parsed particle files no system uses hold the only other references.
    ParticleCache::instance().removeUnused();
    std::size_t gone = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second && it->second->referenceCount() == 1) {
            it = textures_.erase(it);
            ++gone;
        } else {
            ++it;
        }
    }
    return gone;
}

void TextureCache::setContentScale(float scale) {
    const bool sharp = scale == 2.f;
    if (sharp == sharp_) return;
    sharp_ = sharp;
    // Names that failed in one set may exist in the other.
    failed_.clear();
    removeUnusedTextures();
}

}  // namespace sprout
