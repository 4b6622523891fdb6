// Writes the runner scripts of the play-through (see scripts.h):
//
//   playthrough_scripts [--girl FILE] [--boy FILE] [--tour FILE]
//
// The game's Resources/ are the build folder's, found beside this program's
// folder as the game finds them (or where SPROUT_RESOURCES says).

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "base/file_utils.h"
#include "scripts.h"

using namespace playthrough;

// Slots in `paths` tie each option to its script. Returns 2 for a bad command line, 1 for absent
// resources or any failed script, otherwise 0, even when no option was given.
int main(int argc, char** argv) {
    std::string paths[3];
    for (int i = 1; i < argc; ++i) {
        // A flag that comes last has no value, so it falls through to the usage message.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--girl") && hasValue) paths[0] = argv[++i];
        else if (!std::strcmp(argv[i], "--boy") && hasValue) paths[1] = argv[++i];
        else if (!std::strcmp(argv[i], "--tour") && hasValue) paths[2] = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--girl FILE] [--boy FILE] [--tour FILE]\n", argv[0]);
            return 2;
        }
    }
    // One picture stands for the whole folder, tested before any play starts.
    if (!sprout::FileUtils::instance().exists("teeth5_up.png")) {
        std::fprintf(stderr, "playthrough_scripts: the game's Resources/ are not built (the `assets` target)\n");
        return 1;
    }

    // Must keep the order of `paths`, since `k` indexes both.
    const Script kinds[3] = {Script::Girl, Script::Boy, Script::Tour};
    int status = 0;
    for (int k = 0; k < 3; ++k) {
        if (paths[k].empty()) continue;
        const WrittenScript script = writeScript(kinds[k]);
        // A stopped play leaves an existing output file untouched, and the remaining scripts are
        // still written.
        if (!script.stopped.empty()) {
            std::fprintf(stderr, "playthrough_scripts: %s: the play stopped: %s\n", paths[k].c_str(),
                         script.stopped.c_str());
            status = 1;
            continue;
        }
        std::ofstream out(paths[k], std::ios::binary | std::ios::trunc);
        out << script.text;
        // Closing flushes the buffer, so the test below also catches late write errors.
        out.close();
        if (!out) {
            std::fprintf(stderr, "playthrough_scripts: cannot write %s\n", paths[k].c_str());
            status = 1;
            continue;
        }
        // At 60 frames a second, 5400 frames print as 90.0 s.
        std::printf("%s: %d lines, %d shots, %d states, %ld frames (%.1f s of play)\n", paths[k].c_str(), script.lines,
                    script.shots, script.states, script.frames, static_cast<double>(script.frames) / 60.0);
    }
    return status;
}
