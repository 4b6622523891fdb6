#pragma once
// Pictures by file name. Each file is looked up and its header read once; the
// same Texture2D is handed out every time after. A missing or broken file is
// logged once and gives nullptr (the sprite then has no size and draws nothing).
//
// Two picture sets: the 1x pictures by their names, and the sharp set of the
// same pictures at twice the pixels in the "2x/" folder beside them. At a
// content scale of 2 a picture comes from the sharp set (and keeps its size
// in points); one missing there falls back to its 1x file, logged once.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/texture.h"

namespace sprout {

class TextureCache {
public:
    static TextureCache& instance();

    Texture2D* addImage(std::string_view file);
    // Registers a texture under a name of its own (embedded particle textures).
    void addTexture(const std::string& name, Texture2D* texture);
    Texture2D* find(std::string_view file) const;
    // Forgets every picture (and the parsed particle files that use them).
    void removeAll();
    // Frees the pictures nothing but this cache holds (after a scene change:
    // the pictures only the left screen used). Returns how many went.
    std::size_t removeUnusedTextures();
    // Which set later loads come from: 2 the sharp set, 1 (or anything
    // else) the 1x set. Pictures already loaded from the other set and not in
    // use are dropped.
    void setContentScale(float scale);
    float contentScale() const { return sharp_ ? 2.f : 1.f; }
    // The folder of the sharp set, relative to the resources.
    static constexpr const char* kSharpFolder = "2x/";
    std::size_t size() const { return textures_.size(); }

    // Every texture currently known (the renderer's reload after a lost context).
    template <class F>
    void forEach(F&& f) const {
        for (auto& kv : textures_) f(kv.second.get());
    }
    // Names that were asked for but could not be loaded, in order.
    const std::vector<std::string>& missing() const { return missing_; }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, bool> failed_;
    std::vector<std::string> missing_;
    bool sharp_ = false;
};

}  // namespace sprout
