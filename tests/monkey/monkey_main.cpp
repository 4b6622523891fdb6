// The monkey as a program, for long runs and for replaying a failure:
//
//   dentist_monkey [--seed S | --seeds A-B | --seeds A,B,C] [--steps N]
//                  [--patient girl|boy|both] [--story 0..1] [--verbose]
//
// Prints the figures of every seed and a summary; stops at the first failing
// seed with the seed and step that reproduce it. Exit status 0 when every
// check held, 1 on a failure, 2 on a bad command line.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "monkey.h"

namespace {

// Splits the text at commas; a part is one number or a range with both ends included, so "7,10-12"
// appends 7, 10, 11 and 12. Nothing is cleared or deduplicated: repeated seed options add up, and
// a seed given twice runs twice. On false, parts already read stay in `out`; main then exits with
// the usage text.
bool parseSeeds(const std::string& text, std::vector<std::uint32_t>& out) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(at, comma - at);
        char* end = nullptr;
        const unsigned long a = std::strtoul(part.c_str(), &end, 10);
        // strtoul leaves `end` at the start when it finds no digits, which turns away an empty
        // part such as the middle of "5,,6".
        if (end == part.c_str()) return false;
        unsigned long b = a;
        if (*end == '-') {
            const char* second = end + 1;
            b = std::strtoul(second, &end, 10);
            // The order matters: b < a is tested first, so the unsigned subtraction cannot wrap.
            // The limit keeps a mistyped range from filling memory; 0-100000 still passes and
            // gives 100001 seeds.
            if (end == second || b < a || b - a > 100000) return false;
        }
        if (*end != '\0') return false;
        for (unsigned long s = a; s <= b; ++s) out.push_back(static_cast<std::uint32_t>(s));
        // Steps over the comma. For the last part this lands past the end of the text and stops
        // the loop; a trailing comma, as in "5,", is therefore accepted.
        at = comma + 1;
    }
    return !out.empty();
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--seed S | --seeds A-B | --seeds A,B,C] [--steps N] [--patient girl|boy|both]\n"
                 "          [--story 0..1] [--verbose]\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint32_t> seeds;
    monkey::Options options;
    options.steps = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null on the last argument, so an option that lacks its value fails the `&& value` tests
        // below and ends in usage().
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if ((arg == "--seed" || arg == "--seeds") && value) {
            if (!parseSeeds(value, seeds)) return usage(argv[0]);
            ++i;
        } else if (arg == "--steps" && value) {
            // atol gives 0 for a word that is not a number, so the test for less than 1 rejects
            // that as well as zero and negative counts.
            options.steps = std::atol(value);
            if (options.steps < 1) return usage(argv[0]);
            ++i;
        } else if (arg == "--patient" && value) {
            const std::string p = value;
            if (p == "girl") options.patients = monkey::Patients::Girl;
            else if (p == "boy") options.patients = monkey::Patients::Boy;
            else if (p == "both") options.patients = monkey::Patients::Both;
            else return usage(argv[0]);
            ++i;
        } else if (arg == "--story" && value) {
            options.story = std::atof(value);
            if (options.story < 0.0 || options.story > 1.0) return usage(argv[0]);
            ++i;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            return usage(argv[0]);
        }
    }
    if (seeds.empty()) seeds.push_back(1);

    monkey::Figures total;
    // The same options serve each run and just the seed changes, which is why the seed and the
    // printed replay arguments are enough to name a failing run.
    for (std::uint32_t seed : seeds) {
        options.seed = seed;
        const monkey::Result r = monkey::run(options);
        std::fputs(monkey::report(r).c_str(), stdout);
        // Flushed after each seed so that the figures of finished runs are already out if a later
        // one hangs or crashes.
        std::fflush(stdout);
        const monkey::Figures& f = r.figures;
        // Counts and seconds are summed over the seeds, while peaks and longest frames take the
        // maximum: peaks of 40 and 55 timers give 55, not 95. A new field in Figures needs its own
        // line here to reach the summary.
        total.steps += f.steps;
        total.frames += f.frames;
        total.sceneChanges += f.sceneChanges;
        for (const auto& kv : f.visits) total.visits[kv.first] += kv.second;
        total.peakLiveNodes = std::max(total.peakLiveNodes, f.peakLiveNodes);
        total.peakTimers = std::max(total.peakTimers, f.peakTimers);
        total.peakActions = std::max(total.peakActions, f.peakActions);
        total.peakVoices = std::max(total.peakVoices, f.peakVoices);
        total.peakFingers = std::max(total.peakFingers, f.peakFingers);
        total.maxFrameMs = std::max(total.maxFrameMs, f.maxFrameMs);
        total.maxLaterFrameMs = std::max(total.maxLaterFrameMs, f.maxLaterFrameMs);
        total.slowFrames += f.slowFrames;
        for (const auto& kv : f.effects) total.effects[kv.first] += kv.second;
        for (const auto& kv : f.hostCalls) total.hostCalls[kv.first] += kv.second;
        total.wallSeconds += f.wallSeconds;
        total.backKeys += f.backKeys;
        total.backgrounds += f.backgrounds;
        total.hostCallbacks += f.hostCallbacks;
        total.messages += f.messages;
        total.storyGestures += f.storyGestures;
        total.chaosGestures += f.chaosGestures;
        if (!r.ok) {
            std::printf("monkey: seed %u failed; replay with: %s %s\n", seed, argv[0], r.replay().c_str());
            return 1;
        }
    }
    if (seeds.size() > 1) {
        monkey::Result summary;
        summary.figures = total;
        std::fputs(monkey::report(summary, "all " + std::to_string(seeds.size()) + " seeds").c_str(), stdout);
    }
    return 0;
}
