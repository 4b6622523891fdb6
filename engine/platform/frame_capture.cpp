#include "platform/frame_capture.h"

#include <cstdint>
#include <vector>

#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "render/gl_renderer.h"
#include "render/png.h"

namespace sprout {

bool captureFrame(GLRenderer& renderer, const std::string& path) {
    Director& d = Director::instance();
    Renderer* before = d.getRenderer();
    d.setRenderer(&renderer);
    d.drawScene();
    d.setRenderer(before);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.readSurface(rgba, w, h)) {
        logEngine("capture %s: the frame cannot be read", path.c_str());
        return false;
    }
    std::vector<std::uint8_t> encoded;
    if (!png::encode(rgba.data(), w, h, static_cast<size_t>(w) * 4, false, encoded)) {
        logEngine("capture %s: cannot encode", path.c_str());
        return false;
    }
    return FileUtils::writeAtomically(path, encoded.data(), encoded.size());
}

}  // namespace sprout
