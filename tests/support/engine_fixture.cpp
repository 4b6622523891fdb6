/*
 * Each test starts with only its own temporary picture folder on the search path and a scene that
 * has run one frame; the old search paths come back before that folder is deleted.
 */
#include "support/engine_fixture.h"

#include "base/file_utils.h"
#include "director/director.h"
#include "render/png.h"

namespace sprout::testing {

EngineTest::EngineTest() {
    oldSearch_ = FileUtils::instance().searchPaths();
    FileUtils::instance().setSearchPaths({pictures.path()});
    scene_ = Scene::create();
    Director::instance().runWithScene(scene_);
    rt.step();
}

EngineTest::~EngineTest() { FileUtils::instance().setSearchPaths(oldSearch_); }

void EngineTest::writePicture(const std::string& name, int w, int h, std::uint32_t rgba) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // The top byte is red and the lowest is alpha: the default 0xff0000ff becomes ff 00 00 ff,
        // opaque red.
        px[i] = static_cast<std::uint8_t>(rgba >> 24);
        px[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        px[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        px[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(png::encode(px.data(), w, h, static_cast<size_t>(w) * 4, true, file));
    ASSERT_TRUE(FileUtils::writeAtomically(pictures.file(name), file.data(), file.size()));
}

}  // namespace sprout::testing
