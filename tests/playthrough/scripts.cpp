/*
 * Plays the treatment through a headless runtime and turns the lines the player recorded into the
 * text of a runner script. writeScript picks the patient options, runs the player, then puts a
 * comment header in front of the recorded lines and counts them. The headers take their seeds from
 * the constants that the play itself uses, so the two agree.
 */
#include "scripts.h"

#include "audio/audio_engine.h"
#include "base/log.h"
#include "platform/headless_runtime.h"
#include "player.h"

namespace playthrough {

namespace {

// Ends both kinds of header, so its last newline is what puts the first runner line on a line of
// its own.
const char* const kRemake =
    "# Written by the play-through player (tests/playthrough/player.cpp, scripts.cpp); do not\n"
    "# edit by hand. After a change of the game, write all three again from the source tree:\n"
    "#   BUILD/tests/playthrough_scripts --girl tests/scripts/playthrough_girl.txt \\\n"
    "#       --boy tests/scripts/playthrough_boy.txt --tour scripts/tour.script\n";

std::string patientHeader(const char* who, const char* path, std::uint32_t seed) {
    return std::string("# The whole treatment of the ") + who +
           ": splash, home, patient selection, the nine teeth tasks, the three\n"
           "# tongue tasks, the finished screen with its reward and the home screen again, with a\n"
           "# `state` after every stage and a `shot` of every task at work. `seed " +
           std::to_string(seed) +
           "` just before the patient\n"
           "# is tapped fixes the layout. Run it from an empty folder (the shots are written there):\n"
           "#   dentist --headless --script " + path + " --trace trace.jsonl\n" + kRemake;
}

std::string tourHeader() {
    return "# The tour scripts/run plays on a machine without a display: the whole treatment of the\n"
           "# girl (seed " + std::to_string(kGirlScriptSeed) + "), then of the boy (seed " +
           std::to_string(kBoyScriptSeed) +
           ") from the home screen on, each as in\n"
           "# tests/scripts/playthrough_girl.txt, with a shot of every task (\"NN-patient-name.png\")\n"
           "# that scripts/run puts on a contact sheet.\n" + kRemake;
}

}  // namespace

const char* scriptPath(Script which) {
    switch (which) {
        case Script::Girl: return "tests/scripts/playthrough_girl.txt";
        case Script::Boy: return "tests/scripts/playthrough_boy.txt";
        case Script::Tour: return "scripts/tour.script";
    }
    // Reached only with a value outside the enum.
    return "";
}

WrittenScript writeScript(Script which) {
    const sprout::LogCapture quiet;  // the game's log lines are not the script's business
    sprout::HeadlessRuntime rt;
    sprout::AudioEngine::selectBackend("none");

    WrittenScript out;
    std::string header;
    const Options girl{Patient::Girl, kGirlScriptSeed, 0};
    const Options boy{Patient::Boy, kBoyScriptSeed, 3};
    // The tour starts as the girl too, since only Script::Boy selects the other options.
    Player player(rt, which == Script::Boy ? boy : girl);
    player.play(nullptr);
    switch (which) {
        case Script::Girl: header = patientHeader("girl", scriptPath(which), kGirlScriptSeed); break;
        case Script::Boy: header = patientHeader("boy", scriptPath(which), kBoyScriptSeed); break;
        case Script::Tour:
            header = tourHeader();
            // The boy is played only when the girl's part ran to its end; otherwise her reason for
            // stopping is the one reported.
            if (player.stoppedBecause().empty()) player.playAgain(boy, nullptr);
            break;
    }
    out.stopped = player.stoppedBecause();
    out.frames = player.frames();
    out.text = header;
    // Runs even after an early stop, so the text may be a partial script; callers must look at
    // stopped before keeping it.
    for (const std::string& line : player.script()) {
        out.text += line;
        out.text += '\n';
        ++out.lines;
        // A true comparison adds 1: a line such as "shot home.png" counts by its first five
        // characters, while a state must be the whole line.
        out.shots += line.compare(0, 5, "shot ") == 0;
        out.states += line == "state";
    }
    return out;
}

}  // namespace playthrough
