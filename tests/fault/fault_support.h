#pragma once
// What the fault tests share: a copy of the game's Resources/ to damage, and a
// tour of the real game (the monkey's way forward, every optional thing once)
// that asks for every file the game uses.

#include <functional>
#include <string>
#include <vector>

#include "monkey.h"
#include "support/temp_dir.h"

namespace fault {

// The game's Resources/ folder (the build's, or $SPROUT_RESOURCES).
const std::string& resourcesDir();
// The game's asset files there (pictures, sounds, particle files), sorted.
const std::vector<std::string>& assetNames();

// A copy of Resources/ in a temp dir, to remove or damage files in.
class ResourcesCopy {
public:
    // Copies every file except those in `leaveOut`.
    explicit ResourcesCopy(const std::vector<std::string>& leaveOut = {});
    const std::string& dir() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    sprout::testing::TempDir dir_;
};

// Options for a tour through every screen for both patients: the way forward
// only, the dirt of the teeth screens drawn so that every dot, germ, black
// tooth and cavity is there, ending after the second finished screen.
monkey::Options tourOptions();

// The tour's run with every log line kept.
struct Tour {
    monkey::Result result;
    std::string log;
    bool finishedBoth = false;
};
// With `stopAfter` given, the tour ends 120 steps after the log first names it.
Tour runTour(monkey::Options options, const std::string& stopAfter = "");

}  // namespace fault
