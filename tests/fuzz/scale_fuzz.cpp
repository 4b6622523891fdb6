// Fuzzes the host's ScaleMyView text: the leading integer against the C
// library's reading of the same text (clamped to int), then the whole
// callback with its view squeeze on a running scene, whatever the number.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Globals.h"
#include "HostCallbacks.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "director/engine.h"
#include "scene/layer.h"
#include "services/settings_store.h"

using namespace sprout;

namespace {

int reference(std::string_view text) {
    // The C functions stop at a NUL.
    const std::string s(text.substr(0, text.find('\0')));
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

struct Setup {
    Engine engine;  // ended at exit (leak checks)
    Setup() {
        setLogSink([](std::string_view) {});
        SettingsStore::instance().setBackend(std::make_unique<MemorySettingsBackend>());
        Director::instance().setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
        Director::instance().runWithScene(Scene::create());
        Director::instance().stepFrame(0.f);
    }
    ~Setup() { setLogSink(nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int n = parseLeadingInt(text);
    if (n != reference(text)) __builtin_trap();

    // Alternate the banner's side with the first byte.
    SettingsStore::instance().setBool("Ad_Gravity_Bottom", size > 0 && (data[0] & 1));
    host_callbacks::now::ScaleMyView(text);
    if (ScalePixels != static_cast<float>(static_cast<long long>(n) + 1)) __builtin_trap();
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) __builtin_trap();
    Director::instance().stepFrame(0.6f);  // the squeeze runs to its end
    if (!std::isfinite(scene->getScaleY())) __builtin_trap();
    // Start the next input unsqueezed.
    scene->stopAllActions();
    scene->setScale(1.f);
    return 0;
}
