/*
 * Draws the running scene once more into the given renderer, then streams the surface to a PNG:
 * the encoder asks for rows one by one, and a callback serves them from a small band read back
 * from the surface. Nothing is written unless both the reading and the encoding succeed.
 */
#include "platform/frame_capture.h"

#include <algorithm>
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
    // Read and encoded a band of rows at a time: no whole copy of the frame.
    constexpr int kBandRows = 64;
    const int w = renderer.surfaceWidth(), h = renderer.surfaceHeight();
    std::vector<std::uint8_t> band;
    int bandTop = -1;
    bool readOk = true;
    std::vector<std::uint8_t> encoded;
    const bool encodedOk = png::encodeRows(
        w, h, false,
        [&](int y) -> const std::uint8_t* {
            // The last band is cut to the rows left: with h = 100, row 0 reads 64 rows and row 64
            // reads 36.
            if (bandTop < 0 || y >= bandTop + kBandRows) {
                bandTop = y;
                if (!renderer.readSurfaceRows(y, std::min(kBandRows, h - y), band)) {
                    readOk = false;
                    return nullptr;
                }
            }
            return band.data() + static_cast<std::size_t>(y - bandTop) * static_cast<std::size_t>(w) * 4u;
        },
        encoded);
    // Checked before the encoder's result, so that a failed read is logged as one.
    if (!readOk) {
        logEngine("capture %s: the frame cannot be read", path.c_str());
        return false;
    }
    if (!encodedOk) {
        logEngine("capture %s: cannot encode", path.c_str());
        return false;
    }
    return FileUtils::writeAtomically(path, encoded.data(), encoded.size());
}

}  // namespace sprout
