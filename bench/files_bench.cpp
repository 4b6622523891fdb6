// What a durable save costs: a settings flush as the game makes it (temp file,
// file synced, rename, folder synced), beside the same bytes written the way
// saves were written before the folder sync (temp file, file synced, rename),
// alternating in one run. The files live under $SPROUT_BENCH_DIR, else the
// system temp folder: the figures are those of that file system.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/file_utils.h"
#include "services/settings_store.h"

namespace {

namespace fs = std::filesystem;

const std::string& benchDir() {
    static const std::string dir = [] {
        const char* env = std::getenv("SPROUT_BENCH_DIR");
        std::string tmpl = ((env && *env) ? fs::path(env) : fs::temp_directory_path()) / "sprout-files-bench-XXXXXX";
        return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }();
    return dir;
}

// The game's settings after a visit: the three keys it writes.
std::unique_ptr<sprout::FileSettingsBackend> gameSettings(const std::string& path) {
    auto s = std::make_unique<sprout::FileSettingsBackend>(path);
    s->set("Scale_Ratio", 1.0f);
    s->set("Ad_Gravity_Bottom", false);
    s->set("isAdColonyAdAvailable", true);
    return s;
}

// The save as it was: the file synced before the rename, the folder not.
bool writeWithoutFolderSync(const std::string& path, const std::string& body) {
    std::string tmp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

void BM_SettingsFlush(benchmark::State& state) {
    if (benchDir().empty()) return state.SkipWithError("no folder for the files");
    const std::string path = benchDir() + "/settings.json";
    auto settings = gameSettings(path);
    settings->flush();
    const auto body = sprout::FileUtils::readPath(path);
    if (!body) return state.SkipWithError("the settings file was not written");
    const std::string text(body->begin(), body->end());
    const bool durable = state.range(0) == 1;
    for (auto _ : state) {
        const bool ok = durable ? settings->flush() : writeWithoutFolderSync(path, text);
        if (!ok) return state.SkipWithError("a save failed");
    }
    state.SetLabel(durable ? "file and folder synced (now)" : "file synced only (before)");
}
// Alternating before and after, three times each.
BENCHMARK(BM_SettingsFlush)
    ->ArgName("durable")
    ->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
