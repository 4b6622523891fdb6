#pragma once
// What the shell tests share (application start, splash, home, patient
// selection, host bridge): a headless engine whose pictures are plain colour
// blocks of known sizes (so hit boxes and pixels do not depend on the art of
// the day), silent audio that still reports every call, the launch, and a
// touch or two.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/director.h"
#include "platform/headless_runtime.h"
#include "render/texture.h"
#include "scene/layer.h"

namespace shell_test {

using sprout::Vec2;

struct Colour {
    int r, g, b;
};

// The test pictures: name, size, colour.
struct TestPicture {
    const char* name;
    int w, h;
    Colour colour;
};
extern const std::vector<TestPicture> kPictures;
const TestPicture& picture(const std::string& name);

// The folder the test pictures (and the test particle file) are written to, once per program.
const std::string& pictureDir();

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(sprout::HeadlessRuntime::Options options = {});
    ~ShellTest() override;

    // The application object's launch, then one frame: the splash runs.
    void launch();
    // Launch and tap play on the splash: the home screen runs.
    void launchToHome();
    // ... then play on the home screen: patient selection runs.
    void launchToLevel();

    // The class of the screen that runs, "" when none describes itself.
    std::string screen() const;
    template <class T>
    T* screenAs() const {
        sprout::Scene* s = sprout::Director::instance().getRunningScene();
        if (!s) return nullptr;
        for (sprout::Node* n : s->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }

    void step(int frames = 1) { rt.step(frames); }
    void advance(double seconds) { rt.advance(seconds); }
    void tap(Vec2 p) { rt.tap(p); }

    int hostCalls(const std::string& method) const { return const_cast<sprout::HeadlessRuntime&>(rt).host().count(method); }
    int audioCalls(const char* name) const { return recorder().count("audio", name); }
    // playEffect / playBackgroundMusic calls for one file.
    int plays(const char* call, const std::string& file) const;
    int sceneChangesTo(const std::string& name) const;
    const sprout::trace::Recorder& recorder() const { return const_cast<sprout::HeadlessRuntime&>(rt).recorder(); }

    sprout::HeadlessRuntime rt;
    sprout::LogCapture logs;
    std::unique_ptr<AppDelegate> app;

private:
    std::vector<std::string> oldSearch_;
};

}  // namespace shell_test
