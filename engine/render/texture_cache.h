#pragma once
// Pictures by file name. Each file is looked up and its header read once; the
// same Texture2D is handed out every time after. A missing or broken file is
// logged once and gives nullptr (the sprite then has no size and draws nothing).
//
// Two picture sets: the 1x pictures by their names, and the sharp set of the
// same pictures at twice the pixels in the "2x/" folder beside them. At a
// content scale of 2 a picture comes from the sharp set (and keeps its size
// in points); one missing there falls back to its 1x file, logged once. A
// sharp picture on no page of the sharp set (one larger than a page) comes
// from its own sharp file, never from a page of the 1x set.
//
// Atlases: the resources' "manifest.tsv" says which pictures lie on which
// atlas page (one sheet of pages per screen, for each set) and where. Such a
// picture is a region of its page: same name, same size, drawn from the page,
// so a screen's pictures batch together; the page is read when the first of
// them is drawn. A picture on several sheets (a button on every screen that
// shows it) comes from the sheet in use: the sheet of the last picture asked
// for that lies on one sheet only (a screen asks for its own pictures first),
// else a sheet already loaded, else the first. A page that is missing or
// broken is logged once and its pictures come from their own files, and so
// does a picture whose own file is found before the manifest's folder.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/ref.h"

#include "render/texture.h"

namespace sprout {

class TextureCache {
public:
    static TextureCache& instance();

    Texture2D* addImage(std::string_view file);
    // Registers a texture under a name of its own (embedded particle textures).
    void addTexture(const std::string& name, Texture2D* texture);
    Texture2D* find(std::string_view file) const;
    // Forgets every picture (and the parsed particle files that use them) and
    // the manifest (read again at the next picture).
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

    // Every texture currently known (the pictures, and the atlas pages they use).
    template <class F>
    void forEach(F&& f) const {
        for (auto& kv : textures_) f(kv.second.get());
        for (auto& kv : pages_) f(kv.second.get());
    }
    // Atlas pages alive (each shared by the pictures on it).
    std::size_t pageCount() const { return pages_.size(); }
    // Names that were asked for but could not be loaded, in order.
    const std::vector<std::string>& missing() const { return missing_; }

private:
    friend class Engine;  // the only maker
    // Where the manifest puts a picture of one set: a page of a sheet.
    struct Place {
        std::string page;   // the page's file, relative to the resources; "-": nothing visible
        int sheet = 0;      // index into sheets_
        Texture2D::Region region;
    };
    TextureCache() = default;
    // Reads the manifest when the resources' one is not the one read last.
    void loadManifest();
    // The place of `key` (a file name as the set names it) to use now, or null.
    const Place* choosePlace(const std::string& key);
    // The region of `key` at `place`, or null when its page cannot be had.
    Texture2D* makeRegion(const std::string& name, const Place& place, int width, int height, float pixelsPerPoint);
    Texture2D* page(const std::string& file, float pixelsPerPoint);

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, RefPtr<Texture2D>> pages_;
    std::unordered_map<std::string, bool> failedPages_;
    // From the manifest: each picture's size and places (by its name in its
    // set: "2x/..." for the sharp set), and the sheets' names.
    struct Listed {
        int width = 0, height = 0;
        std::vector<Place> places;
    };
    std::unordered_map<std::string, Listed> listed_;
    std::vector<std::string> sheets_;
    std::string manifestPath_;
    std::string manifestDir_;  // with its closing slash
    bool manifestRead_ = false;
    int sheetInUse_ = -1;
    std::unordered_map<std::string, bool> failed_;
    std::vector<std::string> missing_;
    bool sharp_ = false;
};

}  // namespace sprout
