/*
 * Builds what the fault tests run on: a damaged copy of the resources folder and a logged tour of
 * the game. The folder path and asset list are worked out once and kept for the life of the
 * process, so later changes to the folder go unseen. A tour takes its options by value, puts its
 * own log and done callbacks in them, and judges progress from the collected log and the class
 * name of the running screen.
 */
#include "fault_support.h"

#include <algorithm>
#include <memory>
#include <filesystem>
#include <set>
#include <system_error>

#include "ScreenState.h"
#include "base/file_utils.h"
#include "base/random.h"
#include "director/director.h"
#include "monkey_internal.h"

namespace fault {

namespace fs = std::filesystem;

const std::string& resourcesDir() {
    static const std::string dir = sprout::FileUtils::defaultResourcesDir();
    return dir;
}

const std::vector<std::string>& assetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(resourcesDir(), ec)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".png" || ext == ".mp3" || ext == ".m4a" || ext == ".plist") out.push_back(e.path().filename().string());
        }
        // Directory iteration has no specified order, so sorting keeps the list the same from run
        // to run.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return names;
}

ResourcesCopy::ResourcesCopy(const std::vector<std::string>& leaveOut) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(resourcesDir(), ec)) {
        const std::string name = e.path().filename().string();
        if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
        fs::copy_file(e.path(), fs::path(dir_.path()) / name, ec);
    }
}

namespace {

// A seed whose teeth screens (girl and boy alike) show all three black teeth,
// all six cavities, and every dot and germ: the draws of their creation.
std::uint32_t fullDirtSeed() {
    // Replays the draws in order, so their sequence matters. For the girl, draws 1 and 2 must
    // leave 1 modulo 3 and 5, and draws 3 to 5 must not divide by 5, 11 and 15.
    auto full = [](std::uint32_t seed, bool boy) {
        sprout::Random r(seed);
        if (r.nextU32() % 3 != 1 || r.nextU32() % 5 != 1) return false;
        const std::uint32_t girlDots[] = {5, 11, 15}, boyDots[] = {8, 14, 18};  // r and 7 is "mod 8"
        const std::uint32_t girlReds[] = {5, 11, 15, 16}, boyReds[] = {7, 19, 12, 3};
        const std::uint32_t girlGerms[] = {16, 10, 5}, boyGerms[] = {6, 18, 9};
        for (std::uint32_t m : boy ? boyDots : girlDots)
            if (r.nextU32() % m == 0) return false;
        for (std::uint32_t m : boy ? boyReds : girlReds)
            if (r.nextU32() % m == 0) return false;
        for (std::uint32_t m : boy ? boyGerms : girlGerms)
            if (r.nextU32() % m == 0) return false;
        return true;
    };
    for (std::uint32_t seed = 1; seed < 1000000; ++seed)
        if (full(seed, false) && full(seed, true)) return seed;
    // Fallback when no seed below 1000000 suits both patients.
    return 1;
}

}  // namespace

monkey::Options tourOptions() {
    monkey::Options o;
    o.seed = 7;
    o.steps = 6000;
    o.story = 1.0;
    o.tour = true;
    o.patients = monkey::Patients::Both;
    static const std::uint32_t dirt = fullDirtSeed();
    o.teethSeed = dirt;
    return o;
}

Tour runTour(monkey::Options options, const std::string& stopAfter) {
    Tour tour;
    // Held by shared pointer so that copies of the done callback share one set and one countdown.
    auto seen = std::make_shared<std::set<std::string>>();
    auto countdown = std::make_shared<int>(-1);
    options.onLog = [&tour](std::string_view line) {
        tour.log.append(line);
        tour.log.push_back('\n');
    };
    options.done = [seen, countdown, stopAfter, &tour]() {
        if (!stopAfter.empty()) {
            // -1 means not yet armed. The arming call sets 120 and leaves 119, so the run ends 120
            // calls later.
            if (*countdown < 0 && tour.log.find(stopAfter) != std::string::npos) *countdown = 120;
            if (*countdown >= 0 && (*countdown)-- == 0) return true;
        }
        const DescribedScreen* d = describedScreenOf(sprout::Director::instance().getRunningScene());
        const std::string now = d ? d->screenClass() : "";
        if (!now.empty()) seen->insert(now);
        tour.finishedBoth = seen->count("Normal_View_Done") && seen->count("Normal_View_Done_Boy");
        return tour.finishedBoth && (now == "HelloWorld" || now == "Level_Screen");
    };
    tour.result = monkey::run(options);
    return tour;
}

}  // namespace fault
