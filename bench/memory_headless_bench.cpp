// Memory over a long run of the game program headless: runGame with
// --headless and a script, as `dentist --headless --script FILE` runs it,
// drawing the home screen into SDL's offscreen GL surface (Mesa's software
// GL). The resident set size is printed every 2,000 frames of a 20,000-frame
// run after the launch; a flat run keeps it in a band of a few MiB. (Before
// every frame was submitted to the driver, the same run grew by gigabytes.)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "GameCommands.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "director/director.h"
#include "platform/run_game.h"
#include "platform/script_runner.h"
#include "rss.h"
#include "services/host_calls.h"

namespace {

using namespace sprout;

constexpr int kSteps = 10;
constexpr int kFramesPerStep = 2000;

void BM_HomeScreenHeadless20000Frames(benchmark::State& state) {
    setLogSink([](std::string_view) {});
    AudioEngine::selectBackend("none");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sprout-memory-bench";
    std::filesystem::create_directories(dir);
    ::setenv("SPROUT_WRITABLE_DIR", dir.c_str(), 1);
    const std::string script = (dir / "home.script").string();
    {
        std::ofstream out(script);
        out << "seed 1\nwait 1\ntap 538 203\nwait 2\nrss\n";
        for (int i = 0; i < kSteps; ++i) out << "wait " << kFramesPerStep / 60.0 << "\nrss\n";
    }
    for (auto _ : state) {
        bench::RssSteps steps("headless home screen");
        long start = -1;
        DesktopHostBackend host;
        HostCalls::instance().setBackend(&host);
        std::string program = "dentist", headless = "--headless", flag = "--script", file = script;
        char* argv[] = {program.data(), headless.data(), flag.data(), file.data()};
        const int status = runGame(
            4, argv, [] { return std::make_unique<AppDelegate>(); },
            [&](ScriptRunner& runner) {
                addGameCommands(runner);
                runner.addCommand("rss", [&](ScriptRunner&, const ScriptLine&, std::string&) {
                    const long frame = static_cast<long>(Director::instance().getFrameCount());
                    if (start < 0) start = frame;
                    steps.sample(frame - start);
                    return true;
                });
            });
        HostCalls::instance().setBackend(nullptr);
        if (status != 0) state.SkipWithError("the game program failed");
        steps.report(state);
    }
    std::filesystem::remove_all(dir);
    setLogSink(nullptr);
}
BENCHMARK(BM_HomeScreenHeadless20000Frames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
