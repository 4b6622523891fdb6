#include "render_fuzz_targets.h"

#include <vector>

#include "base/ref.h"
#include "render/particle_system.h"
#include "render/png.h"
#include "render/renderer.h"

namespace sprout::fuzz {

int pngOne(const std::uint8_t* data, std::size_t size) {
    int w = 0, h = 0;
    png::readSize(data, size, w, h);
    png::Image img;
    if (png::decode(data, size, img, "fuzz")) {
        png::premultiply(img.rgba);
        std::vector<std::uint8_t> out;
        png::encode(img.rgba.data(), img.width, img.height, static_cast<size_t>(img.width) * 4, false, out);
    }
    // The same bytes a band of rows at a time, as pictures are uploaded.
    png::RowDecoder rows;
    if (rows.open(std::vector<std::uint8_t>(data, data + size), "fuzz")) {
        std::vector<std::uint8_t> band(static_cast<size_t>(rows.width()) * 4u * 16u);
        while (rows.rowsLeft() > 0 && rows.read(band.data(), 16)) {
        }
    }
    return 0;
}

int plistOne(const std::uint8_t* data, std::size_t size) {
    auto def = parseParticleDefinition(data, size, "fuzz.plist");
    ParticleSystem* p = ParticleSystem::createWithDefinition(def);
    p->retain();
    NullRenderer r;
    for (int i = 0; i < 4; ++i) {
        p->update(1.f / 30.f);
        p->draw(r, DrawState{});
    }
    r.endFrame();
    p->release();
    // The system was autoreleased: no frame loop drains the pool here.
    ReleasePool::instance().drain();
    return 0;
}

}  // namespace sprout::fuzz
