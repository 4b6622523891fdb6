#pragma once
// The runner scripts the player writes and the repository keeps: one patient
// each (tests/scripts/playthrough_girl.txt, ..._boy.txt) and the tour that
// scripts/run plays without a display (both patients, scripts/tour.script).
// make_scripts.cpp writes them; a test checks that the kept ones are current.

#include <cstdint>
#include <string>

namespace playthrough {

enum class Script { Girl, Boy, Tour };

// The layouts the scripts play (seeded just before the patient is tapped).
constexpr std::uint32_t kGirlScriptSeed = 13;  // all three black teeth, five cavities, every dot and germ
constexpr std::uint32_t kBoyScriptSeed = 41;   // all three black teeth, two black dots on one tooth, every germ

// Where the script is kept, from the top of the source tree.
const char* scriptPath(Script which);

struct WrittenScript {
    std::string text;      // the whole file: a comment header, then the lines
    int lines = 0;         // runner lines (without the header)
    int shots = 0;
    int states = 0;
    long frames = 0;       // frames the play runs
    std::string stopped;   // why the play stopped early ("" when it played to the end)
};

// Plays the script's treatment headless with the game's assets (which must
// be found on the search path) and writes it down.
WrittenScript writeScript(Script which);

}  // namespace playthrough
