#pragma once
// A headless engine with a running scene to put nodes into, and tiny test
// pictures written on demand.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_runtime.h"
#include "scene/layer.h"
#include "support/temp_dir.h"

namespace sprout::testing {

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // A scene that is running (entered) after one frame.
    Scene* scene() const { return scene_; }
    // Writes a solid-colour PNG of the given size into the search path.
    void writePicture(const std::string& name, int w, int h, std::uint32_t rgba = 0xff0000ff);
    void step(int frames = 1) { rt.step(frames); }

    TempDir pictures;
    HeadlessRuntime rt;

private:
    Scene* scene_ = nullptr;
    std::vector<std::string> oldSearch_;
};

}  // namespace sprout::testing
