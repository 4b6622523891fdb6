/*
 * Builds the controlled surroundings in which the shell tests run the game, and removes them
 * again. The pictures are written once into a temporary folder, which each test puts ahead of the
 * normal search paths, so the game loads them under its usual file names. The launch helpers build
 * on one another, each tapping its way one screen further and asserting where it arrived. The
 * query helpers read the running scene and the recorded trace. Two globals, music and ScalePixels,
 * outlive a test and are therefore set both before and after it.
 */
#include "shell_fixture.h"

#include <cstdio>

#include "Globals.h"
#include "ScreenState.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "render/png.h"
#include "support/temp_dir.h"

using namespace sprout;

namespace shell_test {

// The sizes matter as much as the names, since they decide the touch areas. Where a figure has two
// animation frames, the second differs by 2 in a single channel, such as {150, 0, 200} and {152,
// 0, 200}, so a pixel tells which frame is shown.
const std::vector<TestPicture> kPictures = {
    // splash
    {"splash_tessurik_landscape.png", 1024, 768, {30, 30, 90}},
    {"play_portrait.png", 200, 100, {0, 180, 90}},
    // home
    {"bg.png", 1024, 768, {40, 120, 200}},
    {"name-ipad.png", 200, 100, {250, 200, 0}},
    {"play.png", 120, 120, {0, 200, 0}},
    {"purple_germ1.png", 80, 80, {150, 0, 200}},
    {"purple_germ2.png", 80, 80, {152, 0, 200}},
    {"green-germ1.png", 80, 80, {0, 150, 50}},
    {"gren-germ2.png", 80, 80, {0, 152, 50}},
    {"red_germ1.png", 80, 80, {220, 30, 30}},
    {"red_jerm2.png", 80, 80, {222, 30, 30}},
    {"pipe.png", 200, 200, {120, 120, 120}},
    {"SHARE.png", 100, 100, {255, 0, 255}},
    {"shell_particle.png", 16, 16, {255, 255, 255}},
    // shared
    {"soundon.png", 100, 100, {255, 255, 0}},
    {"soundof.png", 100, 100, {128, 128, 0}},
    {"HOME.png", 100, 100, {255, 128, 0}},
    // patient selection
    {"BG_level.png", 1024, 768, {200, 220, 240}},
    {"CHARACTER1ANI1.png", 200, 300, {0, 90, 200}},
    {"CHARACTER1ANI2.png", 200, 300, {0, 92, 200}},
    {"CHARACTER2ANI1.png", 200, 300, {230, 80, 160}},
    {"CHARACTER2ANI2.png", 200, 300, {232, 80, 160}},
};

// An unknown name fails the test but still returns a valid reference, to a static entry of size 0,
// so the caller can carry on.
const TestPicture& picture(const std::string& name) {
    for (const TestPicture& p : kPictures)
        if (name == p.name) return p;
    static const TestPicture none{"", 0, 0, {0, 0, 0}};
    ADD_FAILURE() << "no test picture " << name;
    return none;
}

namespace {

// A particle file whose particles stay on the emitter: white squares of 40
// points, 100 a second, so a picture shows them at a known place.
constexpr const char* kStillParticles = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>maxParticles</key><integer>200</integer>
<key>duration</key><real>-1</real>
<key>emitterType</key><integer>0</integer>
<key>particleLifespan</key><real>2</real>
<key>startParticleSize</key><real>40</real>
<key>finishParticleSize</key><real>40</real>
<key>speed</key><real>0</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
<key>blendFuncSource</key><integer>1</integer>
<key>blendFuncDestination</key><integer>771</integer>
<key>textureFileName</key><string>shell_particle.png</string>
</dict></plist>
)";

// Fills a buffer of four bytes per pixel with one opaque colour; a 200 x 100 picture takes 80000
// bytes. The file is written only if the encoding worked. A failure is printed rather than thrown,
// so the remaining pictures are still written.
void writePicture(const std::string& dir, const TestPicture& p) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(p.w) * p.h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>(p.colour.r);
        rgba[i + 1] = static_cast<std::uint8_t>(p.colour.g);
        rgba[i + 2] = static_cast<std::uint8_t>(p.colour.b);
        rgba[i + 3] = 255;
    }
    std::vector<std::uint8_t> out;
    if (!png::encode(rgba.data(), p.w, p.h, static_cast<std::size_t>(p.w) * 4, true, out) ||
        !FileUtils::writeAtomically(dir + "/" + p.name, out.data(), out.size()))
        std::fprintf(stderr, "shell tests: cannot write the test picture %s\n", p.name);
}

}  // namespace

const std::string& pictureDir() {
    // Function statics are set up once, in this order: the folder has to exist before the
    // initialiser below writes into it. It stays until the program ends, so all tests share one
    // set of files.
    static sprout::testing::TempDir dir;
    static const bool written = [] {
        for (const TestPicture& p : kPictures) writePicture(dir.path(), p);
        const std::string plist(kStillParticles);
        FileUtils::writeAtomically(dir.file("teeth_shower.plist"), plist.data(), plist.size());
        return true;
    }();
    (void)written;
    return dir.path();
}

// The engine runtime is a member and is therefore ready before this body touches the engine's
// singletons.
ShellTest::ShellTest(HeadlessRuntime::Options options) : rt(std::move(options)) {
    music = 1;
    ScalePixels = 100.0f;
    oldSearch_ = FileUtils::instance().searchPaths();
    // The test folder comes first, so its files win over real art of the same name. The old paths
    // stay behind it for everything else.
    std::vector<std::string> paths{pictureDir()};
    paths.insert(paths.end(), oldSearch_.begin(), oldSearch_.end());
    FileUtils::instance().setSearchPaths(paths);
    AudioEngine::selectBackend("none");
}

// This body runs before the members are destroyed, so the scenes and the application object go
// while the runtime still exists.
ShellTest::~ShellTest() {
    Director::instance().reset();
    app.reset();
    FileUtils::instance().setSearchPaths(oldSearch_);
    music = 1;
    ScalePixels = 100.0f;
}

// A failed ASSERT returns from this helper alone. The test is marked as failed, but its next line
// still runs.
void ShellTest::launch() {
    app = std::make_unique<AppDelegate>();
    ASSERT_TRUE(app->run());
    step();
    ASSERT_EQ(screen(), "SplashActivity");
}

void ShellTest::launchToHome() {
    launch();
    // The middle of the play button on the splash, in design points.
    tap(Vec2(538.f, 203.f));
    ASSERT_EQ(screen(), "HelloWorld");
}

void ShellTest::launchToLevel() {
    launchToHome();
    tap(Vec2(880.f, 494.f));
    ASSERT_EQ(screen(), "Level_Screen");
}

std::string ShellTest::screen() const {
    const DescribedScreen* d = describedScreenOf(Director::instance().getRunningScene());
    return d ? d->screenClass() : "";
}

// The needle includes the quotes around the name, so a file whose name merely ends or begins with
// the same text is not counted.
int ShellTest::plays(const char* call, const std::string& file) const {
    int n = 0;
    const std::string needle = "\"file\":\"" + file + "\"";
    for (const auto& e : recorder().of("audio", call))
        if (e.detail.find(needle) != std::string::npos) ++n;
    return n;
}

// Matches the quoted target name in the recorded scene replacements, so other kinds of scene event
// do not count.
int ShellTest::sceneChangesTo(const std::string& name) const {
    int n = 0;
    const std::string needle = "\"to\":\"" + name + "\"";
    for (const auto& e : recorder().of("scene", "replace"))
        if (e.detail.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace shell_test
