/*
 * Reads particle property lists into shared definitions and runs emitter nodes from them. The
 * cache keeps one definition per file name, failed loads included, until removeUnused() finds that
 * nothing else holds it. A node shares the definition read-only and keeps its own live particles,
 * which fill the first count_ slots of particles_; emission, removal and drawing all depend on
 * that. update() emits, ages and moves them, and draw() turns them into quads for a single
 * drawQuads call. A definition not marked loaded runs as an empty system.
 */
#include "render/particle_system.h"

#include <plist/plist.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "base/file_utils.h"
#include "base/log.h"
#include "base/random.h"
#include "director/engine.h"
#include "render/png.h"
#include "render/texture.h"
#include "render/texture_cache.h"
#include "scene/layer.h"

namespace sprout {

namespace {

// An embedded picture larger than this once inflated is not a particle texture.
constexpr std::size_t kMaxInflated = 64u * 1024u * 1024u;
// Upper limit for maxParticles, which sizes both the particle and the quad storage of a node.
constexpr int kMaxParticles = 100000;

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Reads the keys of one particle dictionary, noting the ones that are absent.
// A string node's text up to its first NUL. (The library's copying getter
// aborts on a string with a NUL inside; a binary property list may hold one.)
std::string stringOf(plist_t n) {
    // The pointer stays owned by the node, so the text is copied out here and nothing is freed.
    std::uint64_t len = 0;
    const char* p = plist_get_string_ptr(n, &len);
    if (!p) return {};
    std::string s(p, static_cast<std::size_t>(len));
    if (const std::size_t nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    return s;
}

class Reader {
public:
    explicit Reader(plist_t dict) : dict_(dict) {}

    // Returns a finite value within plus or minus 1e9, or the fallback. Booleans and numeric
    // strings are accepted as well as numbers. An absent key is noted only when `expected` is
    // true, so that keys belonging to the other emitter mode can be left out silently; a value of
    // the wrong kind is noted either way.
    float number(const char* key, float fallback, bool expected = true) {
        plist_t n = plist_dict_get_item(dict_, key);
        if (!n) {
            if (expected) noteMissing(key);
            return fallback;
        }
        double v = fallback;
        switch (plist_get_node_type(n)) {
            case PLIST_REAL: plist_get_real_val(n, &v); break;
            case PLIST_UINT: {
                std::uint64_t u = 0;
                plist_get_uint_val(n, &u);
                // Integers are stored unsigned; -1 comes back as 2^64 - 1.
                v = static_cast<double>(static_cast<std::int64_t>(u));
                break;
            }
            case PLIST_BOOLEAN: {
                std::uint8_t b = 0;
                plist_get_bool_val(n, &b);
                v = b ? 1.0 : 0.0;
                break;
            }
            case PLIST_STRING: {
                const std::string s = stringOf(n);
                char* end = nullptr;
                const double parsed = std::strtod(s.c_str(), &end);
                // strtod leaves `end` at the start when it finds no number. Text after a number is
                // ignored, so "12px" reads as 12.
                if (end != s.c_str()) v = parsed;
                else noteBad(key);
                break;
            }
            default: noteBad(key); break;
        }
        // Infinity, NaN and huge values stop here, before they can reach the conversions to int or
        // the particle arithmetic.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) {
            noteBad(key);
            return fallback;
        }
        return static_cast<float>(v);
    }

    std::string text(const char* key) {
        plist_t n = plist_dict_get_item(dict_, key);
        if (!n || plist_get_node_type(n) != PLIST_STRING) return {};
        return stringOf(n);
    }

    // A string (base64) or data value.
    bool bytes(const char* key, std::vector<std::uint8_t>& out, bool& isBase64) {
        // Returns false, leaving `out` and `isBase64` as they were, when the key is absent or of
        // another type. True can still come with empty bytes, which the caller checks for.
        plist_t n = plist_dict_get_item(dict_, key);
        if (!n) return false;
        if (plist_get_node_type(n) == PLIST_STRING) {
            const std::string s = stringOf(n);
            out.assign(s.begin(), s.end());
            isBase64 = true;
            return true;
        }
        if (plist_get_node_type(n) == PLIST_DATA) {
            char* d = nullptr;
            std::uint64_t len = 0;
            plist_get_data_val(n, &d, &len);
            if (d) out.assign(d, d + len);
            // plist_get_data_val hands over a copy that the caller must free; freeing null is
            // harmless.
            std::free(d);
            isBase64 = false;
            return true;
        }
        return false;
    }

    const std::string& missing() const { return missing_; }
    const std::string& bad() const { return bad_; }

private:
    void noteMissing(const char* key) {
        if (!missing_.empty()) missing_ += ", ";
        missing_ += key;
    }
    void noteBad(const char* key) {
        if (!bad_.empty()) bad_ += ", ";
        bad_ += key;
    }
    plist_t dict_;
    std::string missing_;
    std::string bad_;
};

// Accepts both the standard and the URL alphabet, and skips blanks and line breaks. Each character
// adds 6 bits and each full 8 bits leave as a byte, so "TWFu" gives the three bytes of "Man".
// Leftover bits at the end are dropped, and input that yields no bytes counts as a failure.
bool base64Decode(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    auto value = [](std::uint8_t c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    out.clear();
    out.reserve(in.size() * 3 / 4);
    // Older bits shift out of the top harmlessly: at most 6 bits wait between characters, so at
    // most 12 are ever in use.
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (std::uint8_t c : in) {
        if (c == '=') {
            padding = true;
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const int v = value(c);
        // Once a '=' has been seen, only more '=' or white space may follow.
        if (v < 0 || padding) return false;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return !out.empty();
}

// gzip or zlib streams (the header tells which).
bool inflateAll(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    z_stream zs{};
    // 15 allows the largest window, and adding 32 makes zlib detect a gzip or zlib header by
    // itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    out.clear();
    std::uint8_t buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // Checked after each block of at most 16 KB, so a small stream that expands enormously is
        // stopped just past the limit rather than filling memory.
        if (out.size() > kMaxInflated) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Input used up with room left in the buffer means inflate has nothing more to give, yet
        // the end of the stream was not reached. With the buffer full, more output may still be
        // pending, so the loop goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // truncated stream
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// True for 0, 1 and the whole numbers 0x300 to 0x308. The comparison is written so that NaN fails
// it too, and converting back catches fractions: 770.5 becomes 770, which no longer equals the
// input.
bool isBlendFactor(float v) {
    // In range before the conversion: a negative or huge value does not convert.
    if (!(v >= 0.f && v <= static_cast<float>(0x308))) return false;
    const auto f = static_cast<std::uint32_t>(v);
    return static_cast<float>(f) == v && (f == gl::ZERO || f == gl::ONE || (f >= 0x300 && f <= 0x308));
}

// Gets the picture stored inside the particle file, or null when there is none or it cannot be
// used. The bytes go through base64 if they came as a string, then through inflate unless they
// already start with the PNG signature, then through the PNG decoder. Null lets the caller fall
// back to textureFileName.
RefPtr<Texture2D> embeddedTexture(Reader& r, std::string_view file) {
    std::vector<std::uint8_t> raw;
    bool isBase64 = false;
    if (!r.bytes("textureImageData", raw, isBase64) || raw.empty()) return nullptr;
    std::vector<std::uint8_t> packed;
    if (isBase64) {
        if (!base64Decode(raw, packed)) {
            logEngine("particles %.*s: textureImageData is not base64", static_cast<int>(file.size()), file.data());
            return nullptr;
        }
    } else {
        packed = std::move(raw);
    }
    static const std::uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> pngBytes;
    if (packed.size() >= 8 && std::memcmp(packed.data(), kPngSig, 8) == 0) {
        pngBytes = std::move(packed);
    } else if (!inflateAll(packed, pngBytes)) {
        logEngine("particles %.*s: textureImageData does not inflate", static_cast<int>(file.size()), file.data());
        return nullptr;
    }
    int w = 0, h = 0;
    // The size is read from the header first, so an oversized picture is refused before its pixels
    // are decoded. If the size cannot be read, decode() below gets to decide.
    if (png::readSize(pngBytes.data(), pngBytes.size(), w, h) && (w > Texture2D::maxSide() || h > Texture2D::maxSide())) {
        logEngine("particles %.*s: textureImageData is %dx%d, larger than the renderer's limit of %d; skipped",
                  static_cast<int>(file.size()), file.data(), w, h, Texture2D::maxSide());
        return nullptr;
    }
    png::Image img;
    const std::string what = std::string(file) + " textureImageData";
    if (!png::decode(pngBytes.data(), pngBytes.size(), img, what.c_str())) return nullptr;
    // Drawing relies on premultiplied texels: setUp() replaces a source factor of SRC_ALPHA by
    // ONE, so alpha must already be multiplied in.
    png::premultiply(img.rgba);
    const std::string name = std::string(file) + "#textureImageData";
    Texture2D* t = Texture2D::createFromPixels(name, img.width, img.height, std::move(img.rgba));
    TextureCache::instance().addTexture(name, t);
    return RefPtr<Texture2D>(t);
}

}  // namespace

// Does not return null: on bad input the result carries only the file name, with `loaded` left
// unset, and the node treats that as a system of no particles. Missing or unusable keys do not
// fail the load; they take defaults and are reported together at the end.
std::shared_ptr<const ParticleDefinition> parseParticleDefinition(const std::uint8_t* data, std::size_t size,
                                                                  std::string_view file) {
    auto def = std::make_shared<ParticleDefinition>();
    def->file = std::string(file);
    const int nameLen = static_cast<int>(file.size());
    // The upper bound is there because plist_from_memory takes a 32-bit length, and a larger size
    // would be cut short by the cast.
    if (!data || size == 0 || size > std::numeric_limits<std::uint32_t>::max()) {
        logEngine("particles %.*s: empty file; the system stays empty", nameLen, file.data());
        return def;
    }
    plist_t rootRaw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size), &rootRaw);
    // Owns the tree on every way out of the function. The Reader below only borrows it, so the
    // tree has to outlive the Reader's last use.
    PlistPtr root(rootRaw);
    if (!rootRaw || plist_get_node_type(rootRaw) != PLIST_DICT) {
        logEngine("particles %.*s: not a property list dictionary; the system stays empty", nameLen, file.data());
        return def;
    }
    Reader r(rootRaw);
    ParticleDefinition& d = *def;
    // Clamped while still a float, so the conversion to int is in range; a negative count becomes
    // 0.
    d.maxParticles = static_cast<int>(std::clamp(r.number("maxParticles", 0.f), 0.f, static_cast<float>(kMaxParticles)));
    d.duration = r.number("duration", -1.f);
    d.angle = r.number("angle", 0.f);
    d.angleVariance = r.number("angleVariance", 0.f);
    const float mode = r.number("emitterType", 0.f);
    d.mode = mode == 1.f ? EmitterMode::Radius : EmitterMode::Gravity;
    const bool gravity = d.mode == EmitterMode::Gravity;
    // From here on the third argument says whether the chosen mode uses the key. A radius file
    // without "speed" is therefore not reported, while a gravity file without it is.
    d.speed = r.number("speed", 0.f, gravity);
    d.speedVariance = r.number("speedVariance", 0.f, gravity);
    d.gravity = Vec2(r.number("gravityx", 0.f, gravity), r.number("gravityy", 0.f, gravity));
    d.radialAccel = r.number("radialAcceleration", 0.f, gravity);
    d.radialAccelVariance = r.number("radialAccelVariance", 0.f, gravity);
    d.tangentialAccel = r.number("tangentialAcceleration", 0.f, gravity);
    d.tangentialAccelVariance = r.number("tangentialAccelVariance", 0.f, gravity);
    d.startRadius = r.number("maxRadius", 0.f, !gravity);
    d.startRadiusVariance = r.number("maxRadiusVariance", 0.f, !gravity);
    d.endRadius = r.number("minRadius", 0.f, !gravity);
    d.endRadiusVariance = r.number("minRadiusVariance", 0.f, false);
    d.rotatePerSecond = r.number("rotatePerSecond", 0.f, !gravity);
    d.rotatePerSecondVariance = r.number("rotatePerSecondVariance", 0.f, !gravity);
    d.life = std::max(0.f, r.number("particleLifespan", 0.f));
    d.lifeVariance = r.number("particleLifespanVariance", 0.f);
    d.startSize = r.number("startParticleSize", 0.f);
    d.startSizeVariance = r.number("startParticleSizeVariance", 0.f);
    // The default of -1 is a marker, not a size: the particle then keeps its starting size for
    // life.
    d.endSize = r.number("finishParticleSize", -1.f);
    d.endSizeVariance = r.number("finishParticleSizeVariance", 0.f);
    d.startColor = Color4F{r.number("startColorRed", 1.f), r.number("startColorGreen", 1.f),
                           r.number("startColorBlue", 1.f), r.number("startColorAlpha", 1.f)};
    d.startColorVariance = Color4F{r.number("startColorVarianceRed", 0.f), r.number("startColorVarianceGreen", 0.f),
                                   r.number("startColorVarianceBlue", 0.f), r.number("startColorVarianceAlpha", 0.f)};
    d.endColor = Color4F{r.number("finishColorRed", 1.f), r.number("finishColorGreen", 1.f),
                         r.number("finishColorBlue", 1.f), r.number("finishColorAlpha", 1.f)};
    d.endColorVariance = Color4F{r.number("finishColorVarianceRed", 0.f), r.number("finishColorVarianceGreen", 0.f),
                                 r.number("finishColorVarianceBlue", 0.f), r.number("finishColorVarianceAlpha", 0.f)};
    d.startSpin = r.number("rotationStart", 0.f);
    d.startSpinVariance = r.number("rotationStartVariance", 0.f);
    d.endSpin = r.number("rotationEnd", 0.f);
    d.endSpinVariance = r.number("rotationEndVariance", 0.f);
    d.sourcePosition = Vec2(r.number("sourcePositionx", 0.f), r.number("sourcePositiony", 0.f));
    d.sourcePositionVariance = Vec2(r.number("sourcePositionVariancex", 0.f), r.number("sourcePositionVariancey", 0.f));
    const float pt = r.number("positionType", 0.f, false);
    d.positionType = pt == 1.f ? PositionType::Relative : pt == 2.f ? PositionType::Grouped : PositionType::Free;

    const float src = r.number("blendFuncSource", static_cast<float>(gl::SRC_ALPHA));
    const float dst = r.number("blendFuncDestination", static_cast<float>(gl::ONE_MINUS_SRC_ALPHA));
    // Both factors must be valid, otherwise the pair is replaced as a whole; the default in
    // ParticleDefinition then stands.
    if (isBlendFactor(src) && isBlendFactor(dst)) {
        d.blend = BlendFunc{static_cast<std::uint32_t>(src), static_cast<std::uint32_t>(dst)};
    } else {
        logEngine("particles %.*s: blend factors %g / %g are not GL blend factors; using SRC_ALPHA / "
                  "ONE_MINUS_SRC_ALPHA", nameLen, file.data(), static_cast<double>(src), static_cast<double>(dst));
    }

    d.textureFileName = r.text("textureFileName");
    // An embedded picture wins; the named file is tried only when the embedded one is absent or
    // unusable.
    d.texture = embeddedTexture(r, file);
    if (!d.texture && !d.textureFileName.empty()) d.texture = TextureCache::instance().addImage(d.textureFileName);
    if (!d.texture)
        logEngine("particles %.*s: no texture; particles are plain squares", nameLen, file.data());

    if (!r.missing().empty())
        logEngine("particles %.*s: missing keys take defaults: %s", nameLen, file.data(), r.missing().c_str());
    if (!r.bad().empty())
        logEngine("particles %.*s: keys that are not numbers take defaults: %s", nameLen, file.data(),
                  r.bad().c_str());
    d.loaded = true;
    return def;
}

// A use count of 1 means that only the cache still holds the definition. Dropping it also lets go
// of its texture reference, and the next request for that file reads it again.
void ParticleCache::removeUnused() {
    for (auto it = defs_.begin(); it != defs_.end();) {
        if (it->second.use_count() == 1) it = defs_.erase(it);
        else ++it;
    }
}

ParticleCache& ParticleCache::instance() { return Engine::current().particles(); }

// Returns a non-null definition in every case. An empty one is cached as well, so a missing file
// is looked for and logged once rather than each time an effect is created.
std::shared_ptr<const ParticleDefinition> ParticleCache::definition(std::string_view file) {
    std::string key(file);
    if (auto it = defs_.find(key); it != defs_.end()) return it->second;
    std::shared_ptr<const ParticleDefinition> def;
    // Running out of memory while reading or parsing costs only this effect: the exception ends
    // here and the empty definition below takes over.
    try {
        if (auto data = FileUtils::instance().readAll(file)) {
            def = parseParticleDefinition(data->data(), data->size(), file);
        } else {
            logEngine("missing particle file \"%s\"; the system stays empty", key.c_str());
        }
    } catch (const std::bad_alloc&) {
        logEngine("particles \"%s\": no memory to load it; the system stays empty", key.c_str());
    }
    if (!def) {
        auto empty = std::make_shared<ParticleDefinition>();
        empty->file = key;
        def = std::move(empty);
    }
    defs_.emplace(std::move(key), def);
    return def;
}

// ---- the node ----

ParticleSystem* ParticleSystem::create(std::string_view file) {
    return createWithDefinition(ParticleCache::instance().definition(file));
}

ParticleSystem* ParticleSystem::createWithDefinition(std::shared_ptr<const ParticleDefinition> def) {
    auto* p = new ParticleSystem;
    // A null argument becomes an empty definition, because the other methods use def_ without
    // checking it.
    if (!def) def = std::make_shared<ParticleDefinition>();
    p->setUp(std::move(def));
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setUp(std::shared_ptr<const ParticleDefinition> def) {
    def_ = std::move(def);
    texture_ = def_->texture;
    total_ = def_->loaded ? def_->maxParticles : 0;
    positionType_ = def_->positionType;
    // Colours are drawn premultiplied, so a source factor of SRC_ALPHA is
    // already in the colour: it becomes ONE.
    blend_ = def_->blend;
    if (blend_.src == gl::SRC_ALPHA) blend_.src = gl::ONE;
    // An active system has a positive emission rate, which update() depends on when it divides by
    // it.
    active_ = total_ > 0 && def_->emissionRate() > 0.f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (!isFinished()) scheduleUpdate();
}

// Ends emission only; particles already alive go on moving and fading in update() until their time
// runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = def_->duration;
    emitCounter_ = 0.f;
}

// Starts over from an empty system. Live particles vanish at once, since dropping count_ to 0 puts
// their slots out of use.
void ParticleSystem::resetSystem() {
    active_ = total_ > 0 && def_->emissionRate() > 0.f;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    count_ = 0;
    // finish() may have unscheduled the updates, so they are requested again. A node that is not
    // running gets them from onEnter().
    if (isRunning() && active_) scheduleUpdate();
}

// Swapping with an empty vector releases the storage, where clear() would keep it. After a
// resetSystem(), addParticle() and draw() allocate it again.
void ParticleSystem::finish() {
    // Nothing left to do: give the memory back and stop being called.
    std::vector<Particle>().swap(particles_);
    std::vector<Quad>().swap(quads_);
    count_ = 0;
    unscheduleUpdate();
}

// Gives the emitter's place in the space that particles are left behind in. addParticle() stores
// it at birth and draw() compares it with the current one, so both must use the same space.
// Relative particles use the parent's space, so they move along with the parent but not with the
// emitter; grouped ones need no origin, as they follow the node entirely.
Vec2 ParticleSystem::emitterOrigin() const {
    switch (positionType_) {
        case PositionType::Free: {
            // The origin in the space of the scene the system is in: the
            // scene's own transform (a view squeeze, a transition's motion)
            // moves free particles with everything else it shows, and a
            // picture of the scene's content drawn without that transform (a
            // render texture) shows them beside the rest of the content.
            Affine t = nodeToParentTransform();
            // Each ancestor is multiplied on the left, so the innermost transform applies first.
            // An emitter at (10, 0) in an unrotated, unscaled layer at (100, 0) gives (110, 0).
            for (const Node* n = getParent(); n && !dynamic_cast<const Scene*>(n); n = n->getParent())
                t = n->nodeToParentTransform() * t;
            return t.apply(Vec2());
        }
        case PositionType::Relative: return getPosition();
        case PositionType::Grouped: break;
    }
    return Vec2();
}

// Fills the next free slot with a randomised particle. The caller must have checked that count_ is
// below total_, as nothing here does. Each property is its base value plus the variance times a
// random draw: a life of 2 with variance 0.5 and a draw of -0.4 gives 1.8 seconds.
void ParticleSystem::addParticle() {
    // Storage is sized in full at the first particle, so it does not grow again while the system
    // emits.
    if (particles_.size() < static_cast<size_t>(total_)) particles_.resize(static_cast<size_t>(total_));
    Particle& p = particles_[static_cast<size_t>(count_++)];
    const ParticleDefinition& d = *def_;
    Random& rnd = random();
    auto r11 = [&rnd] { return rnd.nextMinus1To1(); };
    auto clamp01 = [](float v) { return std::clamp(v, 0.f, 1.f); };

    p.timeToLive = std::max(0.f, d.life + d.lifeVariance * r11());
    p.pos.x = d.sourcePosition.x + d.sourcePositionVariance.x * r11();
    p.pos.y = d.sourcePosition.y + d.sourcePositionVariance.y * r11();

    Color4F start{clamp01(d.startColor.r + d.startColorVariance.r * r11()),
                  clamp01(d.startColor.g + d.startColorVariance.g * r11()),
                  clamp01(d.startColor.b + d.startColorVariance.b * r11()),
                  clamp01(d.startColor.a + d.startColorVariance.a * r11())};
    Color4F end{clamp01(d.endColor.r + d.endColorVariance.r * r11()),
                clamp01(d.endColor.g + d.endColorVariance.g * r11()),
                clamp01(d.endColor.b + d.endColorVariance.b * r11()),
                clamp01(d.endColor.a + d.endColorVariance.a * r11())};
    // Stands in for a lifetime of 0 in the divisions below. Such a particle is removed later in
    // the same update(), so its rates do not show.
    const float ttl = p.timeToLive > 0.f ? p.timeToLive : 1.f;
    p.color = start;
    // Change per second, so that the end colour is reached just as the life runs out: red from 1
    // to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F{(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                           (end.a - start.a) / ttl};

    const float startSize = std::max(0.f, d.startSize + d.startSizeVariance * r11());
    p.size = startSize;
    if (d.endSize == -1.f) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, d.endSize + d.endSizeVariance * r11());
        p.deltaSize = (endSize - startSize) / ttl;
    }
    const float startSpin = d.startSpin + d.startSpinVariance * r11();
    const float endSpin = d.endSpin + d.endSpinVariance * r11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;

    p.startPos = emitterOrigin();

    const float a = degreesToRadians(d.angle + d.angleVariance * r11());
    if (d.mode == EmitterMode::Gravity) {
        const float s = d.speed + d.speedVariance * r11();
        p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
        p.radialAccel = d.radialAccel + d.radialAccelVariance * r11();
        p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVariance * r11();
        p.angle = p.degreesPerSecond = p.radius = p.deltaRadius = 0.f;
    } else {
        const float startRadius = d.startRadius + d.startRadiusVariance * r11();
        const float endRadius = d.endRadius + d.endRadiusVariance * r11();
        p.radius = startRadius;
        // The marker is tested on the definition's value, before variance is added; -1 keeps the
        // radius at its starting value.
        p.deltaRadius = d.endRadius == -1.f ? 0.f : (endRadius - startRadius) / ttl;
        p.angle = a;
        // Converted here, so the field holds radians per second, the unit update() needs to add it
        // to p.angle.
        p.degreesPerSecond = degreesToRadians(d.rotatePerSecond + d.rotatePerSecondVariance * r11());
        p.dir = Vec2();
        p.radialAccel = p.tangentialAccel = 0.f;
    }
}

// Emits first, then ages and moves every live particle, new ones included, by the whole dt. When
// nothing is left to emit or move, finish() releases the storage and stops further calls.
void ParticleSystem::update(float dt) {
    if (active_) {
        // Seconds between two particles. At 50 a second this is 0.02, so a dt of 0.05 on a zero
        // counter emits two and carries about 0.01 over to the next frame.
        const float rate = 1.f / def_->emissionRate();
        // A full system banks no more time, otherwise a burst would follow as soon as slots came
        // free.
        if (count_ < total_) emitCounter_ += dt;
        while (count_ < total_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A duration of -1 means emission without end.
        if (def_->duration != -1.f && def_->duration < elapsed_) stopSystem();
    }

    const ParticleDefinition& d = *def_;
    int i = 0;
    while (i < count_) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last live particle takes this one's place.
            p = particles_[static_cast<size_t>(--count_)];
            // The index stays put so that the particle moved into this slot gets its own step. If
            // the dead one was itself the last, count_ now equals i and the loop ends.
            continue;
        }
        if (d.mode == EmitterMode::Gravity) {
            Vec2 radial;
            const float len = p.pos.length();
            // At the exact centre there is no outward direction; radial stays zero and the
            // division by zero is avoided.
            if (len > 0.f) radial = p.pos / len;
            // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            radial = radial * p.radialAccel;
            tangential = tangential * p.tangentialAccel;
            const Vec2 accel = (radial + tangential + d.gravity) * dt;
            // Velocity changes before position, so the new speed already counts in this step. With
            // gravity (0, -100), velocity (0, 50) and dt 0.1, velocity becomes (0, 40) and the
            // particle rises by 4.
            p.dir += accel;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is rebuilt from angle and radius at each step, replacing the one set at
            // birth. With the minus signs, angle 0 and radius 10 put the particle at (-10, 0).
            p.pos.x = -std::cos(p.angle) * p.radius;
            p.pos.y = -std::sin(p.angle) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (isFinished()) finish();
}

// Centres of the live particles in the node's own space, worked out as in draw(); the two must
// stay in step.
std::vector<Vec2> ParticleSystem::particlePositions() const {
    std::vector<Vec2> out;
    const Vec2 origin = emitterOrigin();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        out.push_back(positionType_ == PositionType::Grouped ? p.pos : p.pos - (origin - p.startPos));
    }
    return out;
}

// Builds one quad per live particle in world coordinates. The quad storage is kept between frames
// and reserved for the full particle count, so drawing does not reallocate as the effect grows.
void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
    if (count_ == 0 || state.opacity == 0) return;
    if (quads_.capacity() < static_cast<size_t>(total_)) quads_.reserve(static_cast<size_t>(total_));
    quads_.clear();
    const Vec2 origin = emitterOrigin();
    const bool follows = positionType_ == PositionType::Grouped;
    Texture2D::UV uv;
    Texture2D::Trim trim;
    if (texture_) {
        uv = texture_->uv();
        trim = texture_->trim();
    }
    // A trimmed picture's quad covers only its visible part of the square.
    const float tx0 = trim.x0 * 2.f - 1.f, tx1 = trim.x1 * 2.f - 1.f;
    // Maps the visible part from 0..1 to -1..1, in half sizes from the centre: a trim starting at
    // 0.25 starts the quad at -0.5.
    const float ty0 = trim.y0 * 2.f - 1.f, ty1 = trim.y1 * 2.f - 1.f;
    float vTop = uv.v0, vBottom = uv.v1;
    if (texture_ && texture_->flippedV()) std::swap(vTop, vBottom);
    const float opacity = static_cast<float>(state.opacity) / 255.f;
    const float tr = state.color.r / 255.f, tg = state.color.g / 255.f, tb = state.color.b / 255.f;
    const Affine& m = state.toWorld;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };

    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        // Subtracts how far the emitter has moved since birth, so the particle stays where it was
        // left. With the emitter moved from (0, 0) to (10, 0), a particle at (3, 0) is placed at
        // (-7, 0) from the node, which is still 3 in the outer space.
        const Vec2 c = follows ? p.pos : p.pos - (origin - p.startPos);
        const float a = std::clamp(p.color.a, 0.f, 1.f) * opacity;
        // Alpha is multiplied into the colour to match the premultiplied texels. White at half
        // alpha, untinted and at full node opacity, becomes 128 in all four channels.
        const Color4B col{byte(p.color.r * a * tr), byte(p.color.g * a * tg), byte(p.color.b * a * tb), byte(a)};
        const float h = p.size * 0.5f;
        // Clockwise rotation in a y-up space.
        const float rad = degreesToRadians(p.rotation);
        const float cr = std::cos(rad), sr = std::sin(rad);
        // Turns a corner offset about the particle's centre, then takes it to world space. At 90
        // degrees the offset (0, 1) becomes (1, 0), so up turns to the right.
        auto corner = [&](float x, float y) {
            return m.apply(Vec2(c.x + x * cr + y * sr, c.y - x * sr + y * cr));
        };
        const Vec2 bl = corner(h * tx0, h * ty0), br = corner(h * tx1, h * ty0);
        const Vec2 tl = corner(h * tx0, h * ty1), trc = corner(h * tx1, h * ty1);
        Quad q;
        q.bl = {bl.x, bl.y, uv.u0, vBottom, col};
        q.br = {br.x, br.y, uv.u1, vBottom, col};
        q.tl = {tl.x, tl.y, uv.u0, vTop, col};
        q.tr = {trc.x, trc.y, uv.u1, vTop, col};
        quads_.push_back(q);
    }
    renderer.drawQuads(texture_.get(), blend_, quads_.data(), count_);
}

}  // namespace sprout
