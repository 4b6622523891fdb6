#pragma once
// Particle systems from property lists (XML or binary) in the de facto particle
// file format: gravity and radius emitters, lifespans, sizes, colours and spin
// with their variances, blend factors as GL constants, and the texture either by
// file name or embedded (base64 of a gzip'd PNG, which wins when present).
//
// Each file is parsed once; every system made from it shares the parsed
// definition. A missing or broken file gives an empty, finished system (logged
// once per file); missing keys take defaults (logged once per file).
//
// A system emits from its update, scheduled while it is in a running scene, and
// draws its particles as one batch. Random draws come from sprout::random(), so
// a seeded run is repeatable. Once its duration is over and the last particle
// has died, a system frees its particle storage, unschedules itself and draws
// nothing: a finished system costs only its place in the tree.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/color.h"
#include "base/ref.h"
#include "render/renderer.h"
#include "scene/node.h"

namespace sprout {

class Texture2D;

enum class EmitterMode { Gravity = 0, Radius = 1 };
// Free: particles stay where they were emitted in their scene when the system
// moves (the scene's own transform still carries them, like the rest of the
// scene). Relative: they follow the system's parent but not the system.
// Grouped: they move with the system.
enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleDefinition {
    std::string file;          // the name it was loaded by
    bool loaded = false;       // false: missing or broken file (an empty system)

    int maxParticles = 0;
    float duration = -1.f;     // -1: endless
    EmitterMode mode = EmitterMode::Gravity;
    PositionType positionType = PositionType::Free;

    float angle = 0.f, angleVariance = 0.f;
    // gravity mode
    float speed = 0.f, speedVariance = 0.f;
    Vec2 gravity;
    float radialAccel = 0.f, radialAccelVariance = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVariance = 0.f;
    // radius mode
    float startRadius = 0.f, startRadiusVariance = 0.f;  // "maxRadius"
    float endRadius = 0.f, endRadiusVariance = 0.f;      // "minRadius"
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;

    float life = 0.f, lifeVariance = 0.f;
    float startSize = 0.f, startSizeVariance = 0.f;
    float endSize = -1.f, endSizeVariance = 0.f;  // -1: the start size throughout
    Color4F startColor, startColorVariance{0.f, 0.f, 0.f, 0.f};
    Color4F endColor, endColorVariance{0.f, 0.f, 0.f, 0.f};
    float startSpin = 0.f, startSpinVariance = 0.f;
    float endSpin = 0.f, endSpinVariance = 0.f;
    Vec2 sourcePosition, sourcePositionVariance;

    BlendFunc blend{gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA};  // as the file gives it
    std::string textureFileName;
    RefPtr<Texture2D> texture;  // embedded or by file name; null: plain squares

    // Particles per second: maxParticles / particleLifespan.
    float emissionRate() const { return life > 0.f ? static_cast<float>(maxParticles) / life : 0.f; }
};

// Parses a property list's bytes. `file` names the definition in log lines and
// the embedded texture's cache entry. Never fails: a broken file gives a
// definition with loaded == false.
std::shared_ptr<const ParticleDefinition> parseParticleDefinition(const std::uint8_t* data, std::size_t size,
                                                                  std::string_view file);

// Parsed particle files by name.
class ParticleCache {
public:
    static ParticleCache& instance();
    std::shared_ptr<const ParticleDefinition> definition(std::string_view file);
    void clear() { defs_.clear(); }
    // Forgets the parsed files no particle system uses (their textures can go then).
    void removeUnused();
    std::size_t size() const { return defs_.size(); }

private:
    friend class Engine;  // the only maker
    ParticleCache() = default;
    std::unordered_map<std::string, std::shared_ptr<const ParticleDefinition>> defs_;
};

class ParticleSystem : public Node {
public:
    // Never null: a missing or broken file gives an empty, finished system.
    static ParticleSystem* create(std::string_view file);
    static ParticleSystem* createWithDefinition(std::shared_ptr<const ParticleDefinition> def);

    const ParticleDefinition& definition() const { return *def_; }
    // Still emitting (its duration not over, not stopped).
    bool isActive() const { return active_; }
    int particleCount() const { return count_; }
    // No more emission and no live particle.
    bool isFinished() const { return !active_ && count_ == 0; }
    void stopSystem();
    // Starts again from the beginning, with no live particles.
    void resetSystem();

    int getTotalParticles() const { return total_; }
    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    // The blend the particles are drawn with (premultiplied colours).
    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    Texture2D* getTexture() const { return texture_.get(); }
    // The live particles' centres in the system's own space (tests).
    std::vector<Vec2> particlePositions() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    ParticleSystem() = default;
    ~ParticleSystem() override;

private:
    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // gravity mode
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius mode
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    void setUp(std::shared_ptr<const ParticleDefinition> def);
    void addParticle();
    Vec2 emitterOrigin() const;
    void finish();

    std::shared_ptr<const ParticleDefinition> def_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_;
    PositionType positionType_ = PositionType::Free;
    int total_ = 0;
    bool active_ = false;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    int count_ = 0;
    std::vector<Particle> particles_;
    std::vector<Quad> quads_;
};

}  // namespace sprout
