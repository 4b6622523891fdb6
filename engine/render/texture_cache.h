#pragma once
// Pictures by file name. Each file is looked up and its header read once; the
// same Texture2D is handed out every time after. A missing or broken file is
// logged once and gives nullptr (the sprite then has no size and draws nothing).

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
};

}  // namespace sprout
