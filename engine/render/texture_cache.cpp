#include "render/texture_cache.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/file_utils.h"
#include "base/log.h"
#include "director/engine.h"
#include "render/particle_system.h"
#include "render/png.h"

namespace sprout {

namespace {

// The size from a PNG file's header (within its first few dozen bytes).
bool readHeader(const std::string& path, int& w, int& h) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t head[64];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return png::readSize(head, n, w, h);
}

// A whole decimal number from 0 to 65535 (a picture's or a page's pixels).
bool cellNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 5) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    out = v;
    return true;
}

// The sheet a page belongs to: its file name less the set's folder, the
// page number and the extension ("2x/atlas/teeth_girl-1.png" -> "atlas/teeth_girl").
std::string sheetOf(const std::string& page) {
    std::string s = page.compare(0, 3, TextureCache::kSharpFolder) == 0 ? page.substr(3) : page;
    const auto dash = s.rfind('-');
    return dash == std::string::npos ? s : s.substr(0, dash);
}

// The key of a region in the texture map: its name and its sheet.
std::string regionKey(const std::string& name, const std::string& sheet) { return name + '\n' + sheet; }

}  // namespace

TextureCache& TextureCache::instance() { return Engine::current().textures(); }

void TextureCache::loadManifest() {
    const std::string path = FileUtils::instance().fullPathFor("manifest.tsv");
    if (manifestRead_ && path == manifestPath_) return;
    manifestRead_ = true;
    manifestPath_ = path;
    manifestDir_ = path.substr(0, path.rfind('/') + 1);
    listed_.clear();
    sheets_.clear();
    sheetInUse_ = -1;
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return;
    // Columns by their header names, so that others may be added.
    std::vector<std::string> header;
    auto split = [](const std::string& text, std::vector<std::string>& cells) {
        cells.clear();
        std::size_t b = 0;
        for (;;) {
            const std::size_t e = text.find('\t', b);
            cells.push_back(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
            if (e == std::string::npos) break;
            b = e + 1;
        }
        if (!cells.empty() && !cells.back().empty() && cells.back().back() == '\r') cells.back().pop_back();
    };
    split(line, header);
    const char* const names[] = {"name", "width", "height", "atlas", "x", "y", "w", "h", "left", "top", "opaque"};
    int col[11];
    for (int i = 0; i < 11; ++i) {
        col[i] = -1;
        for (std::size_t c = 0; c < header.size(); ++c)
            if (header[c] == names[i]) col[i] = static_cast<int>(c);
        if (col[i] < 0) return;  // no atlas columns: every picture is its own file
    }
    std::vector<std::string> cells;
    int bad = 0;
    while (std::getline(in, line)) {
        split(line, cells);
        auto cell = [&](int i) -> const std::string& {
            static const std::string none;
            return static_cast<std::size_t>(col[i]) < cells.size() ? cells[static_cast<std::size_t>(col[i])] : none;
        };
        if (cell(3).empty()) continue;  // not on a page
        int v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        bool ok = cellNumber(cell(1), v[0]) && cellNumber(cell(2), v[1]);
        for (int i = 0; i < 7 && ok; ++i) ok = cellNumber(cell(4 + i), v[2 + i]);
        const Texture2D::Region r{v[2], v[3], v[4], v[5], v[6], v[7], v[8] == 1};
        ok = ok && r.left + r.w <= v[0] && r.top + r.h <= v[1] && !cell(0).empty();
        if (!ok) {
            if (bad++ == 0) logEngine("manifest.tsv: an atlas row does not parse; that picture is drawn from its file");
            continue;
        }
        Place place;
        place.page = cell(3);
        place.region = r;
        const std::string sheet = sheetOf(place.page);
        int index = 0;
        while (index < static_cast<int>(sheets_.size()) && sheets_[static_cast<std::size_t>(index)] != sheet) ++index;
        if (index == static_cast<int>(sheets_.size())) sheets_.push_back(sheet);
        place.sheet = index;
        Listed& l = listed_[cell(0)];
        l.width = v[0];
        l.height = v[1];
        l.places.push_back(std::move(place));
    }
}

const TextureCache::Place* TextureCache::choosePlace(const std::string& key) {
    auto it = listed_.find(key);
    if (it == listed_.end() || it->second.places.empty()) return nullptr;
    const std::vector<Place>& places = it->second.places;
    if (places.size() == 1) {
        sheetInUse_ = places.front().sheet;
        return &places.front();
    }
    for (const Place& p : places)
        if (p.sheet == sheetInUse_) return &p;
    for (const Place& p : places)
        if (pages_.count(p.page)) return &p;
    return &places.front();
}

Texture2D* TextureCache::page(const std::string& file, float pixelsPerPoint) {
    if (auto it = pages_.find(file); it != pages_.end()) return it->second.get();
    if (failedPages_.count(file)) return nullptr;
    const std::string path = FileUtils::instance().fullPathFor(file);
    int w = 0, h = 0;
    if (path.empty() || !readHeader(path, w, h) || w > Texture2D::maxSide() || h > Texture2D::maxSide()) {
        logEngine("atlas page \"%s\" is missing, broken or too large; its pictures are drawn from their own files",
                  file.c_str());
        failedPages_[file] = true;
        return nullptr;
    }
    Texture2D* t = Texture2D::createFromFile(file, path, w, h, pixelsPerPoint);
    // A page is wanted by a screen being built: decoded off the frame thread
    // meanwhile (the screen before it, or a transition, is still drawn).
    t->prefetch();
    pages_[file] = t;
    return t;
}

Texture2D* TextureCache::makeRegion(const std::string& name, const Place& place, int width, int height,
                                    float pixelsPerPoint) {
    const Texture2D::Region& r = place.region;
    Texture2D* p = nullptr;
    if (place.page != "-" && r.w > 0 && r.h > 0) {
        p = page(place.page, pixelsPerPoint);
        if (!p) return nullptr;
        if (r.x + r.w > p->pixelsWide() || r.y + r.h > p->pixelsHigh()) {
            logEngine("picture \"%s\" lies outside its atlas page \"%s\"; drawn from its own file", name.c_str(),
                      place.page.c_str());
            return nullptr;
        }
    }
    return Texture2D::createRegion(name, p, width, height, r, pixelsPerPoint);
}

Texture2D* TextureCache::find(std::string_view file) const {
    auto it = textures_.find(std::string(file));
    if (it != textures_.end()) return it->second.get();
    // A picture on a sheet is kept under its sheet too.
    const std::string prefix = std::string(file) + '\n';
    for (const auto& kv : textures_)
        if (kv.first.compare(0, prefix.size(), prefix) == 0) return kv.second.get();
    return nullptr;
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (texture) textures_[name] = texture;
}

Texture2D* TextureCache::addImage(std::string_view file) {
    std::string key(file);
    const bool relative = !key.empty() && key.front() != '/';
    if (relative) {
        loadManifest();
        if (!listed_.empty()) {
            // The set's own listing first (the sharp set's under "2x/"), then the 1x one.
            const float sets[2] = {sharp_ ? 2.f : 1.f, 1.f};
            for (int i = 0; i < (sharp_ ? 2 : 1); ++i) {
                const std::string listedAs = (sets[i] == 2.f ? std::string(kSharpFolder) : std::string()) + key;
                if (!listed_.count(listedAs)) {
                    // A sharp picture of its own (one too large for a page)
                    // is drawn from its file, not from a page of the 1x set.
                    if (sets[i] == 2.f && !FileUtils::instance().fullPathFor(listedAs).empty()) break;
                    continue;
                }
                // A file of that name earlier in the search path than the
                // manifest's folder is the picture asked for.
                const std::string own = FileUtils::instance().fullPathFor(listedAs);
                if (!own.empty() && own.compare(0, manifestDir_.size(), manifestDir_) != 0) break;
                const Place* place = choosePlace(listedAs);
                if (!place) continue;
                const std::string mapKey = regionKey(key, sheets_[static_cast<std::size_t>(place->sheet)]);
                if (auto it = textures_.find(mapKey); it != textures_.end()) return it->second.get();
                const Listed& l = listed_[listedAs];
                if (Texture2D* t = makeRegion(key, *place, l.width, l.height, sets[i])) {
                    // The page has its pixels, but the resources are not whole.
                    if (own.empty()) logEngine("missing picture \"%s\"; drawn from its atlas page", listedAs.c_str());
                    textures_[mapKey] = t;
                    return t;
                }
                break;
            }
        }
    }
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    if (failed_.count(key)) return nullptr;

    float pixelsPerPoint = 1.f;
    std::string path;
    if (sharp_ && relative) {
        path = FileUtils::instance().fullPathFor(std::string(kSharpFolder) + key);
        if (!path.empty()) pixelsPerPoint = 2.f;
        else logEngine("no sharp picture \"%s\"; the 1x one is shown", key.c_str());
    }
    if (path.empty()) path = FileUtils::instance().fullPathFor(file);
    int w = 0, h = 0;
    const bool ok = !path.empty() && readHeader(path, w, h);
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
    pages_.clear();
    failed_.clear();
    failedPages_.clear();
    missing_.clear();
    sheetInUse_ = -1;
    // The manifest is read again at the next picture.
    manifestRead_ = false;
}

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
    // Then the pages none of the pictures left uses.
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->second && it->second->referenceCount() == 1) it = pages_.erase(it);
        else ++it;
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
