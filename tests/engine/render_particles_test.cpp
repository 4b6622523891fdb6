// Particle systems: property-list parsing (XML, binary, missing keys, broken
// files, embedded textures), seeded emission and movement, finishing, drawing.

#include <gtest/gtest.h>

#include <plist/plist.h>
#include <zlib.h>

#include <cmath>
#include <map>
#include <string>

#include "base/log.h"
#include "base/random.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "render/texture.h"
#include "render/texture_cache.h"
#include "render_fixture.h"
#include "scene/layer.h"

namespace sprout::testing {
namespace {

using Keys = std::map<std::string, std::string>;  // key -> value text (numbers or strings)

// A complete gravity-mode file: every key present.
Keys baseKeys() {
    // The numbers are chosen to be checked elsewhere: 20 particles over a lifespan of 2 give an
    // emission rate of 10, and emitter type 0 and position type 2 are read back as Gravity and
    // Grouped. Other tests start from this map and override keys, so a value changed here can
    // shift their expectations too.
    return Keys{
        {"maxParticles", "20"}, {"duration", "0.5"}, {"angle", "90"}, {"angleVariance", "10"},
        {"speed", "100"}, {"speedVariance", "5"}, {"gravityx", "1"}, {"gravityy", "-50"},
        {"radialAcceleration", "2"}, {"radialAccelVariance", "0.5"}, {"tangentialAcceleration", "3"},
        {"tangentialAccelVariance", "0.25"}, {"emitterType", "0"}, {"maxRadius", "40"},
        {"maxRadiusVariance", "4"}, {"minRadius", "6"}, {"minRadiusVariance", "1"},
        {"rotatePerSecond", "45"}, {"rotatePerSecondVariance", "9"}, {"particleLifespan", "2"},
        {"particleLifespanVariance", "0.5"}, {"startParticleSize", "16"},
        {"startParticleSizeVariance", "2"}, {"finishParticleSize", "4"}, {"finishParticleSizeVariance", "1"},
        {"startColorRed", "1"}, {"startColorGreen", "0.5"}, {"startColorBlue", "0.25"},
        {"startColorAlpha", "1"}, {"startColorVarianceRed", "0.1"}, {"startColorVarianceGreen", "0.2"},
        {"startColorVarianceBlue", "0.3"}, {"startColorVarianceAlpha", "0.4"}, {"finishColorRed", "0"},
        {"finishColorGreen", "0.75"}, {"finishColorBlue", "1"}, {"finishColorAlpha", "0"},
        {"finishColorVarianceRed", "0"}, {"finishColorVarianceGreen", "0"}, {"finishColorVarianceBlue", "0"},
        {"finishColorVarianceAlpha", "0"}, {"rotationStart", "10"}, {"rotationStartVariance", "5"},
        {"rotationEnd", "90"}, {"rotationEndVariance", "15"}, {"sourcePositionx", "3"},
        {"sourcePositiony", "4"}, {"sourcePositionVariancex", "7"}, {"sourcePositionVariancey", "8"},
        {"blendFuncSource", "770"}, {"blendFuncDestination", "1"}, {"positionType", "2"},
    };
}

// Picks each element type from the text alone: the two texture keys become strings, a value with a
// dot becomes a real, anything else an integer. So "1.0" and "1" reach the parser as different
// node types, and "-1" arrives as a negative integer.
std::string xmlPlist(const Keys& keys) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    // std::map iterates in key order, so the same keys give the same text however they were
    // inserted.
    for (const auto& [k, v] : keys) {
        s += "  <key>" + k + "</key>\n";
        const bool isString = k == "textureFileName" || k == "textureImageData";
        const bool isInt = !isString && v.find('.') == std::string::npos;
        if (isString) s += "  <string>" + v + "</string>\n";
        else if (isInt) s += "  <integer>" + v + "</integer>\n";
        else s += "  <real>" + v + "</real>\n";
    }
    return s + "</dict>\n</plist>\n";
}

// Converts through libplist rather than building the format by hand, so both forms of a file hold
// the same tree and can share one set of expectations.
std::string binaryPlist(const std::string& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns a string.
    EXPECT_NE(root, nullptr);
    char* bin = nullptr;
    std::uint32_t len = 0;
    plist_to_bin(root, &bin, &len);
    // Binary data may hold zero bytes, so the length is passed along. The copy is made before the
    // library's buffer is freed.
    std::string out(bin, len);
    std::free(bin);
    plist_free(root);
    return out;
}

std::string gzip(const std::vector<std::uint8_t>& in) {
    z_stream zs{};
    // Window bits of 15 ask for the largest window, and the added 16 makes zlib write a gzip
    // header and trailer instead of its own wrapper.
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs an initialised stream, so it comes after deflateInit2. With room for the
    // worst case, a single deflate call can finish the whole input.
    std::string out(deflateBound(&zs, in.size()) + 32, '\0');
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END means that all input was consumed and the trailer written. Z_OK here would mean
    // that the output had run out of room.
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case, so it is cut to the bytes really written. Otherwise
    // zero padding would be encoded along with the data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Plain base64 with padding and no line breaks. Empty input skips the loop and both tail branches
// and gives an empty string.
std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size and not i < size - 2, since the unsigned subtraction would wrap
    // around for inputs shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // The casts matter where char is signed: a byte such as 0x8b would otherwise widen to a
        // negative number and set all the higher bits. For the bytes 1f 8b 08 the four groups of
        // six bits are 7, 56, 44 and 8, which give "H4sI".
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    // One byte left: its 8 bits fill one character and 2 bits of the next, the rest being zero,
    // and two '=' complete the group of four.
    if (i + 1 == in.size()) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes left: 16 bits need three characters, the last carrying 4 bits of data, and one
        // '=' completes the group.
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Encodes in memory, so that the result can be compressed and embedded in a property list without
// a file of its own.
std::vector<std::uint8_t> pngBytes(const Picture& p) {
    std::vector<std::uint8_t> out;
    png::encode(p.px.data(), p.w, p.h, static_cast<size_t>(p.w) * 4, true, out);
    return out;
}

// Fixture for the tests that need no pixels. Each test gets its own runtime and temporary
// directory, and file names resolve against that directory alone, so a test refers to its files by
// bare name.
class Particles : public ::testing::Test {
protected:
    // The search paths belong to the FileUtils singleton and outlive the test, so the old ones are
    // kept for TearDown to put back.
    void SetUp() override {
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({dir_.path()});
    }
    // Runs before the members are destroyed, so the search paths stop naming the temporary
    // directory before dir_ goes away.
    void TearDown() override { FileUtils::instance().setSearchPaths(savedPaths_); }
    // Returns void because ASSERT_TRUE needs it. Writing a name again replaces its content, which
    // the caching test relies on.
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(FileUtils::writeAtomically(dir_.file(name), text.data(), text.size()));
    }
    // Runs a system in a scene for `frames` frames.
    ParticleSystem* running(const std::string& file, int frames = 0) {
        // The file must be written before this call. One step is added to the frames asked for, so
        // even with 0 the system has been through a step when it is returned.
        Scene* s = Scene::create();
        ParticleSystem* p = ParticleSystem::create(file);
        s->addChild(p);
        Director::instance().runWithScene(s);
        rt_.step(1 + frames);
        return p;
    }
    // Steps until the system has emitted one particle, then stops emission.
    void oneParticle(ParticleSystem* p) {
        // The limit of 600 steps makes a system that never emits fail the assertion below instead
        // of hanging the test. The emission rate must be low enough that one step cannot add two
        // particles. At 10 per second they come 6 frames apart.
        for (int i = 0; i < 600 && p->particleCount() == 0; ++i) rt_.step();
        // Has to follow the loop at once: with further steps before it a second particle would
        // appear, and callers read particlePositions()[0] as the only one.
        p->stopSystem();
        ASSERT_EQ(p->particleCount(), 1);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    HeadlessRuntime rt_;
    TempDir dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(Particles, ReadsEveryKeyFromXmlAndBinaryAlike) {
    const std::string xml = xmlPlist(baseKeys());
    write("all.plist", xml);
    write("all_bin.plist", binaryPlist(xml));
    for (const char* file : {"all.plist", "all_bin.plist"}) {
        SCOPED_TRACE(file);
        // Created inside the loop, so the check at the end of the body sees the log lines of this
        // file only.
        LogCapture logs;
        const auto def = ParticleCache::instance().definition(file);
        ASSERT_TRUE(def->loaded);
        const ParticleDefinition& d = *def;
        EXPECT_EQ(d.maxParticles, 20);
        EXPECT_FLOAT_EQ(d.duration, 0.5f);
        EXPECT_FLOAT_EQ(d.angle, 90.f);
        EXPECT_FLOAT_EQ(d.angleVariance, 10.f);
        EXPECT_FLOAT_EQ(d.speed, 100.f);
        EXPECT_FLOAT_EQ(d.speedVariance, 5.f);
        EXPECT_EQ(d.gravity, Vec2(1.f, -50.f));
        EXPECT_FLOAT_EQ(d.radialAccel, 2.f);
        EXPECT_FLOAT_EQ(d.radialAccelVariance, 0.5f);
        EXPECT_FLOAT_EQ(d.tangentialAccel, 3.f);
        EXPECT_FLOAT_EQ(d.tangentialAccelVariance, 0.25f);
        EXPECT_EQ(d.mode, EmitterMode::Gravity);
        // The file's maximum radius is where a particle starts and its minimum radius is where it
        // ends, hence 40 for the start and 6 for the end.
        EXPECT_FLOAT_EQ(d.startRadius, 40.f);
        EXPECT_FLOAT_EQ(d.startRadiusVariance, 4.f);
        EXPECT_FLOAT_EQ(d.endRadius, 6.f);
        EXPECT_FLOAT_EQ(d.endRadiusVariance, 1.f);
        EXPECT_FLOAT_EQ(d.rotatePerSecond, 45.f);
        EXPECT_FLOAT_EQ(d.rotatePerSecondVariance, 9.f);
        EXPECT_FLOAT_EQ(d.life, 2.f);
        EXPECT_FLOAT_EQ(d.lifeVariance, 0.5f);
        EXPECT_FLOAT_EQ(d.startSize, 16.f);
        EXPECT_FLOAT_EQ(d.startSizeVariance, 2.f);
        EXPECT_FLOAT_EQ(d.endSize, 4.f);
        EXPECT_FLOAT_EQ(d.endSizeVariance, 1.f);
        EXPECT_FLOAT_EQ(d.startColor.g, 0.5f);
        EXPECT_FLOAT_EQ(d.startColor.b, 0.25f);
        EXPECT_FLOAT_EQ(d.startColorVariance.a, 0.4f);
        EXPECT_FLOAT_EQ(d.endColor.g, 0.75f);
        EXPECT_FLOAT_EQ(d.endColor.a, 0.f);
        EXPECT_FLOAT_EQ(d.startSpin, 10.f);
        EXPECT_FLOAT_EQ(d.startSpinVariance, 5.f);
        EXPECT_FLOAT_EQ(d.endSpin, 90.f);
        EXPECT_FLOAT_EQ(d.endSpinVariance, 15.f);
        EXPECT_EQ(d.sourcePosition, Vec2(3.f, 4.f));
        EXPECT_EQ(d.sourcePositionVariance, Vec2(7.f, 8.f));
        // The file stores the raw OpenGL constants: 770 is SRC_ALPHA and 1 is ONE.
        EXPECT_EQ(d.blend, (BlendFunc{gl::SRC_ALPHA, gl::ONE}));
        EXPECT_EQ(d.positionType, PositionType::Grouped);
        // maxParticles over life: 20 / 2 = 10 particles per second. The variance of the life plays
        // no part.
        EXPECT_FLOAT_EQ(d.emissionRate(), 10.f);
        EXPECT_FALSE(logs.contains("missing keys"));
    }
}

TEST_F(Particles, MissingKeysTakeDefaultsWithALogLine) {
    write("few.plist", xmlPlist(Keys{{"maxParticles", "5"}, {"particleLifespan", "1.0"}, {"duration", "-1"}}));
    // Must exist before the system is created, because the line about missing keys is logged while
    // the file is being read.
    LogCapture logs;
    ParticleSystem* p = ParticleSystem::create("few.plist");
    const ParticleDefinition& d = p->definition();
    EXPECT_TRUE(d.loaded);
    EXPECT_EQ(d.maxParticles, 5);
    EXPECT_FLOAT_EQ(d.duration, -1.f);  // a negative integer survives the unsigned store
    // A missing finish size is -1 and not 0, so code that uses endSize has to expect a negative
    // value.
    EXPECT_FLOAT_EQ(d.endSize, -1.f);
    EXPECT_EQ(d.blend, (BlendFunc{gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}));
    EXPECT_FLOAT_EQ(d.startColor.a, 1.f);
    EXPECT_TRUE(p->isActive());
    EXPECT_TRUE(logs.contains("few.plist: missing keys take defaults"));
    EXPECT_TRUE(logs.contains("startParticleSize"));
    // Radius-mode keys are not expected of a gravity-mode file.
    EXPECT_FALSE(logs.contains("maxRadius"));
}

// Each file fails in its own way: XML cut short, bytes in neither format, a valid list whose root
// is an array, a truncated binary, and a name that was never written. All must end in the same
// harmless state and never in a null pointer.
TEST_F(Particles, ABrokenOrMissingFileGivesAnEmptyFinishedSystemLoggedOnce) {
    std::string cut = xmlPlist(baseKeys());
    cut.resize(cut.size() / 2);
    write("cut.plist", cut);
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. 23 is the 22 characters plus the literal's own terminator.
    write("garbage.plist", std::string("\x00\x01\x02 not a plist at all", 23));
    write("array.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>");
    // A binary property list keeps the trailer that locates its objects at the very end, so the
    // first 40 bytes keep the header but lose the way to the root.
    write("bin_cut.plist", binaryPlist(xmlPlist(baseKeys())).substr(0, 40));
    for (const char* file : {"cut.plist", "garbage.plist", "array.plist", "bin_cut.plist", "absent.plist"}) {
        SCOPED_TRACE(file);
        LogCapture logs;
        ParticleSystem* a = ParticleSystem::create(file);
        // The second creation shows that a failure is cached as well: both systems share one
        // definition, and the file name is logged once, not twice.
        ParticleSystem* b = ParticleSystem::create(file);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->definition().loaded);
        EXPECT_FALSE(a->isActive());
        EXPECT_TRUE(a->isFinished());
        EXPECT_EQ(a->particleCount(), 0);
        EXPECT_EQ(&a->definition(), &b->definition());
        EXPECT_EQ(logs.count(file), 1);
    }
}

TEST_F(Particles, EmbeddedTextureWinsOverTheFileAndBrokenOnesFallBack) {
    // The file picture is 8 wide and the embedded one 4, so the width alone tells which of them
    // was used.
    writePng(dir_.file("file_tex.png"), Picture(8, 8, Rgba{0, 255, 0, 255}));
    const std::string embedded = base64(gzip(pngBytes(Picture(4, 2, Rgba{255, 0, 0, 255}))));
    Keys k = baseKeys();
    k["textureFileName"] = "file_tex.png";
    k["textureImageData"] = embedded;
    write("embedded.plist", xmlPlist(k));
    // The same map is changed step by step. textureFileName stays in it throughout, so each broken
    // picture has a file to fall back on.
    k["textureImageData"] = "H4sIAAAAAAAAA!!!";  // not base64
    write("bad_embedded.plist", xmlPlist(k));
    // Valid base64 this time, so decoding succeeds and the failure comes one stage later, when the
    // bytes are inflated.
    k["textureImageData"] = base64("this is not gzip data at all");
    write("not_gzip.plist", xmlPlist(k));
    k.erase("textureImageData");
    write("by_file.plist", xmlPlist(k));

    struct Case {
        const char* file;
        int width;
        const char* log;
    } cases[] = {
        {"embedded.plist", 4, nullptr},
        {"bad_embedded.plist", 8, "not base64"},
        {"not_gzip.plist", 8, "does not inflate"},
        {"by_file.plist", 8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture logs;
        ParticleSystem* p = ParticleSystem::create(c.file);
        ASSERT_NE(p->getTexture(), nullptr);
        EXPECT_EQ(p->getTexture()->pixelsWide(), c.width);
        if (c.log) {
            EXPECT_TRUE(logs.contains(c.log));
        }
    }
    // The embedded picture is premultiplied and kept for a lost context.
    ParticleSystem* p = ParticleSystem::create("embedded.plist");
    // Reads the first pixel as bytes: red at index 0 and alpha at index 3. With full alpha,
    // premultiplying leaves red at 255.
    const auto* px = p->getTexture()->pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ((*px)[0], 255);
    EXPECT_EQ((*px)[3], 255);
}

TEST_F(Particles, ParsesEachFileOnceAndSharesIt) {
    write("shared.plist", xmlPlist(baseKeys()));
    ParticleSystem* a = ParticleSystem::create("shared.plist");
    // A changed file on disk is not read again: the definition is cached.
    write("shared.plist", xmlPlist(Keys{{"maxParticles", "1"}}));
    ParticleSystem* b = ParticleSystem::create("shared.plist");
    EXPECT_EQ(&a->definition(), &b->definition());
    // 20 comes from the first version of the file. A second read would have given 1.
    EXPECT_EQ(b->definition().maxParticles, 20);
}

Keys steadyKeys() {
    // No variances: every particle the same, emitted at 10 per second.
    Keys k;
    // Matching on "Variance" also catches the shorter names such as radialAccelVariance. Speed 100
    // and angle 90 carry over from the base keys, so particles go straight up unless a test
    // changes that.
    for (auto& [key, v] : baseKeys()) k[key] = key.find("Variance") != std::string::npos ? "0" : v;
    // Rate is maxParticles over lifespan, 10 / 1.0 = 10 per second. Tests that need long-lived
    // particles raise both tenfold, 100 / 10.0, which keeps the rate.
    k["maxParticles"] = "10";
    k["particleLifespan"] = "1.0";
    // A negative duration sets no end to the emission, so only stopSystem ends it.
    k["duration"] = "-1";
    k["gravityx"] = "0";
    k["gravityy"] = "0";
    k["radialAcceleration"] = "0";
    k["tangentialAcceleration"] = "0";
    k["sourcePositionx"] = "0";
    k["sourcePositiony"] = "0";
    k["positionType"] = "0";
    return k;
}

TEST_F(Particles, EmitsAtMaxParticlesOverLifespanAndMovesByItsSpeed) {
    write("steady.plist", xmlPlist(steadyKeys()));
    ParticleSystem* p = running("steady.plist", 0);
    // 10 per second: one every 6 frames.
    rt_.step(33);
    // 33 steps, or 34 with the one in running(), lie between the fifth particle at 30 frames and
    // the sixth at 36, so a frame more or less does not change the count.
    EXPECT_EQ(p->particleCount(), 5);
    for (int i = 0; i < 60; ++i) {
        rt_.step();
        EXPECT_LE(p->particleCount(), 10);  // never more than maxParticles alive
    }
    // Nine is allowed because at the moment of the check the oldest may have died before its
    // successor is emitted.
    EXPECT_GE(p->particleCount(), 9);
    // Straight up at 100 points per second, and the oldest has lived about 1 s.
    float highest = 0.f;
    for (Vec2 v : p->particlePositions()) {
        EXPECT_NEAR(v.x, 0.f, 1e-3f);
        highest = std::max(highest, v.y);
    }
    // Particles are emitted 0.1 s apart and so rise 10 points apart. The oldest one still alive
    // may therefore be up to that far below 100.
    EXPECT_NEAR(highest, 100.f, 10.f);
}

TEST_F(Particles, GravityAndRadiusModesMoveParticlesAsTheyShould) {
    Keys g = steadyKeys();
    g["speed"] = "0";
    g["gravityy"] = "-100";
    // The long life keeps the single particle alive through the measured second.
    g["particleLifespan"] = "10.0";
    g["maxParticles"] = "100";
    write("falling.plist", xmlPlist(g));
    ParticleSystem* f = running("falling.plist", 0);
    oneParticle(f);
    // 60 steps are one second, so the fall is 0.5 * 100 * 1 = 50 points. By then it moves about
    // 1.7 points per frame, so the tolerance of 3 leaves room for about one frame of difference.
    rt_.step(60);
    ASSERT_EQ(f->particleCount(), 1);
    // About half of g t^2 after one second.
    EXPECT_NEAR(f->particlePositions()[0].y, -50.f, 3.f);

    Keys r = steadyKeys();
    r["emitterType"] = "1";
    // Equal start and end radii keep the distance from the centre constant, so the movement is
    // pure rotation and can be measured as an angle.
    r["maxRadius"] = "40";
    r["minRadius"] = "40";
    r["rotatePerSecond"] = "90";
    r["particleLifespan"] = "10.0";
    r["maxParticles"] = "100";
    write("circle.plist", xmlPlist(r));
    ParticleSystem* c = running("circle.plist", 0);
    oneParticle(c);
    const Vec2 start = c->particlePositions()[0];
    rt_.step(30);
    ASSERT_EQ(c->particleCount(), 1);
    const Vec2 at = c->particlePositions()[0];
    EXPECT_NEAR(at.length(), 40.f, 0.01f);
    // A quarter turn per second: half a second turns it by 45 degrees.
    const float turned = std::acos((start.x * at.x + start.y * at.y) / (40.f * 40.f));
    // The dot product over the squared radius is the cosine of the turn, so acos gives its size
    // but not its direction. One frame turns 1.5 degrees, about 0.026 rad, so the tolerance is
    // less than a single frame.
    EXPECT_NEAR(turned, degreesToRadians(45.f), 0.02f);
}

TEST_F(Particles, SeededRunsRepeatAndDifferentSeedsDiffer) {
    write("seeded.plist", xmlPlist(baseKeys()));
    auto run = [&](std::uint32_t seed) {
        // The generator is shared, so it is seeded before the system exists and every draw the
        // system makes comes from the new seed.
        random().seed(seed);
        ParticleSystem* p = running("seeded.plist", 20);
        return p->particlePositions();
    };
    // All three runs use the same cached definition, so the seed is the only thing that differs
    // between them.
    const auto a = run(7), b = run(7), c = run(8);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Particles that stand still for 10 s, of the given position type.
Keys standingKeys(const char* positionType) {
    Keys k = steadyKeys();
    k["speed"] = "0";
    k["positionType"] = positionType;
    k["maxParticles"] = "100";
    k["particleLifespan"] = "10.0";
    return k;
}

TEST_F(Particles, FreeParticlesStayInTheWorldGroupedOnesFollowTheSystem) {
    for (const char* type : {"0", "2"}) {
        SCOPED_TRACE(type);
        // Definitions are cached by file name, so each position type needs its own file.
        const std::string file = std::string("pos") + type + ".plist";
        write(file, xmlPlist(standingKeys(type)));
        ParticleSystem* p = running(file, 0);
        oneParticle(p);
        p->setPosition(100.f, 0.f);
        const Vec2 at = p->particlePositions()[0];
        // Positions are reported in the system's own space. The system moved 100 to the right
        // after the emission, so a free particle left behind reads -100, while a grouped one still
        // reads 0.
        EXPECT_NEAR(at.x, std::string(type) == "0" ? -100.f : 0.f, 1e-3f);
    }
}

TEST_F(Particles, FreeParticlesMoveWithTheirScenesOwnTransform) {
    // A squeezed or shifted scene carries its free particles like its other
    // nodes: in the system's space they stay where they were.
    write("scene.plist", xmlPlist(standingKeys("0")));
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->setPosition(40.f, 30.f);
    ParticleSystem* p = ParticleSystem::create("scene.plist");
    p->setPosition(165.f, 513.f);
    layer->addChild(p);
    scene->addChild(layer);
    Director::instance().runWithScene(scene);
    rt_.step();
    oneParticle(p);
    // The scene is changed only after the particle was born, so a particle fixed in window
    // coordinates would now read away from the origin.
    scene->setAnchorPoint(Vec2(0.5f, 0.f));
    scene->setScaleY(0.9f);
    scene->setPosition(0.f, 20.f);
    const Vec2 at = p->particlePositions()[0];
    EXPECT_NEAR(at.x, 0.f, 1e-3f);
    EXPECT_NEAR(at.y, 0.f, 1e-3f);
    // The layer inside the scene is not the scene: moving it leaves them behind.
    layer->setPosition(50.f, 30.f);
    // The layer went from x = 40 to 50 and took the system with it, so the particle that stayed in
    // the scene now reads -10.
    EXPECT_NEAR(p->particlePositions()[0].x, -10.f, 1e-3f);
}

TEST_F(Particles, AFinishedSystemStopsItsUpdateAndFreesItsParticles) {
    Keys k = steadyKeys();
    k["duration"] = "0.2";
    k["particleLifespan"] = "0.5";
    write("burst.plist", xmlPlist(k));
    // 7 frames are about 0.12 s: short of the 0.2 s duration, yet past the first particle, as 10 /
    // 0.5 gives 20 per second or one every 3 frames.
    ParticleSystem* p = running("burst.plist", 6);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->particleCount(), 0);
    Scheduler& s = Director::instance().getScheduler();
    EXPECT_EQ(s.countFor(p), 1u);
    // 19 frames in all, about 0.32 s. Emission has ended, but a particle born near 0.2 s lives
    // until about 0.7 s.
    rt_.step(12);  // past 0.2 s
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->particleCount(), 0);  // the last ones still live
    rt_.step(40);  // past their lifespan
    EXPECT_TRUE(p->isFinished());
    // A finished system has to leave the scheduler by itself, although it is still a child of the
    // scene.
    EXPECT_EQ(s.countFor(p), 0u);
    // Drawn, it adds nothing to the frame.
    rt_.step();
    EXPECT_EQ(rt_.renderer().lastFrameStats().quads, 0);
}

TEST_F(Particles, ThousandsOfFinishedSystemsLeaveNoWorkBehind) {
    Keys k = steadyKeys();
    k["duration"] = "0.05";
    k["particleLifespan"] = "0.1";
    write("tiny.plist", xmlPlist(k));
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    rt_.step();
    Scheduler& s = Director::instance().getScheduler();
    // Taken once the scene is running, so whatever the runtime schedules for itself is part of the
    // baseline.
    const std::size_t before = s.count();
    for (int i = 0; i < 2000; ++i) scene->addChild(ParticleSystem::create("tiny.plist"), 1);
    // Duration and lifespan add up to 0.15 s, about 9 frames, so 30 steps are enough for all the
    // systems to finish.
    rt_.step(30);
    EXPECT_EQ(s.count(), before);
    EXPECT_EQ(rt_.renderer().lastFrameStats().drawCalls, 0);
    // 2000 systems made from one file name share a single cached definition.
    EXPECT_EQ(ParticleCache::instance().size(), 1u);
}

// Fixture for the test that reads pixels back. With a 64 by 64 target, scene points are compared
// directly with pixel positions.
class ParticlesGl : public GlTest {
protected:
    void SetUp() override { startGl(64, 64); }
};

TEST_F(ParticlesGl, ASeededSystemsFirstFramesDrawWhereItsParticlesAre) {
    writePng(pictures_.file("dot.png"), Picture(8, 8, Rgba{255, 255, 255, 255}));
    Keys k = steadyKeys();
    k["textureFileName"] = "dot.png";
    k["speed"] = "60";
    k["angle"] = "0";
    // Equal start and finish sizes keep the square 8 points wide at every age, which the pixel
    // checks below depend on.
    k["startParticleSize"] = "8";
    k["finishParticleSize"] = "8";
    k["startColorRed"] = "1";
    k["startColorGreen"] = "0";
    k["startColorBlue"] = "0";
    k["startColorAlpha"] = "1";
    k["finishColorRed"] = "1";
    k["finishColorGreen"] = "0";
    k["finishColorBlue"] = "0";
    k["finishColorAlpha"] = "1";
    k["blendFuncSource"] = "770";
    k["blendFuncDestination"] = "771";
    k["maxParticles"] = "100";
    k["particleLifespan"] = "10.0";
    const std::string xml = xmlPlist(k);
    ASSERT_TRUE(FileUtils::writeAtomically(pictures_.file("one.plist"), xml.data(), xml.size()));
    random().seed(3);
    Scene* scene = Scene::create();
    ParticleSystem* p = ParticleSystem::create("one.plist");
    p->setPosition(10.f, 32.f);
    scene->addChild(p);
    Director::instance().runWithScene(scene);
    runtime_->step();
    // The same wait as in oneParticle(), written out because this fixture steps a different
    // runtime.
    for (int i = 0; i < 600 && p->particleCount() == 0; ++i) runtime_->step();
    p->stopSystem();
    ASSERT_EQ(p->particleCount(), 1);
    runtime_->step(30);  // half a second to the right at 60 points per second
    // Source factor SRC_ALPHA becomes ONE: the colours are premultiplied.
    EXPECT_EQ(p->getBlendFunc(), (BlendFunc{gl::ONE, gl::ONE_MINUS_SRC_ALPHA}));
    // The particle's position is relative to the system, which stands at x = 10, so adding 10
    // gives its place in the scene. After 30 frames at 1 point per frame that is about 40.
    const float x = 10.f + p->particlePositions()[0].x;
    EXPECT_NEAR(x, 40.f, 2.f);
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(static_cast<int>(x), 32), Rgba{255, 0, 0, 255}));
    // The square reaches 4 points to each side of its centre, so 8 to the left is already
    // background.
    EXPECT_TRUE(near(f.atBottomUp(static_cast<int>(x) - 8, 32), Rgba{0, 0, 0, 255}));
    // Nothing may be left at the point of emission: the square has moved away, and the stopped
    // system has put no new one there.
    EXPECT_TRUE(near(f.atBottomUp(10, 32), Rgba{0, 0, 0, 255}));
    EXPECT_EQ(view_->renderer().lastFrameStats().drawCalls, 1);
}

}  // namespace
}  // namespace sprout::testing
