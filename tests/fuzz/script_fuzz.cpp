// Fuzzes the scripted runner's script text with the game's own commands. A
// script either loads or is refused with an error naming its line; one that
// loads runs against a running scene for at most a few hundred frames (the
// driver stops there, as a closed window does), whatever its commands ask.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "GameCommands.h"
#include "base/log.h"
#include "director/director.h"
#include "director/engine.h"
#include "platform/script_runner.h"
#include "scene/layer.h"
#include "services/settings_store.h"

using namespace sprout;

namespace {

class BudgetFrames : public FrameDriver {
public:
    bool frame() override {
        if (++frames_ > kBudget) return false;
        Director::instance().stepFrame(1.f / 60.f);
        return true;
    }
    double frameSeconds() const override { return 1.0 / 60.0; }
    bool captureFrame(const std::string&) override { return false; }
    void reset() { frames_ = 0; }

private:
    static constexpr int kBudget = 300;
    int frames_ = 0;
};

struct Setup {
    Engine engine;  // ended at exit (leak checks)
    Setup() {
        setLogSink([](std::string_view) {});
        SettingsStore::instance().setBackend(std::make_unique<MemorySettingsBackend>());
        Director& d = Director::instance();
        d.setFrameSize(1024.f, 768.f);
        d.setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
        d.runWithScene(Scene::create());
        d.stepFrame(0.f);
    }
    ~Setup() { setLogSink(nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    static BudgetFrames driver;
    driver.reset();
    ScriptRunner runner(driver);
    addGameCommands(runner);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!runner.loadText(text, "fuzz")) {
        // Refused scripts say where: "fuzz:LINE: why".
        if (runner.error().rfind("fuzz:", 0) != 0) __builtin_trap();
        return 0;
    }
    (void)runner.run();
    // Whatever ran, a scene still runs.
    if (!Director::instance().getRunningScene()) __builtin_trap();
    return 0;
}
