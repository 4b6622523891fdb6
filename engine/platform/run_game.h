#pragma once
// The program entry of the game executable:
//
//   int main(int argc, char** argv) {
//       return sprout::runGame(argc, argv, [] { return std::make_unique<AppDelegate>(); });
//   }
//
// Flags: --size WxH (surface pixels, default 1024x768), --headless (no window,
// fixed 1/60 s frames as fast as they go), --script FILE (scripted play; the
// program ends with the script), --trace FILE (JSON lines of every observable
// event). Exit status: 0 done, 1 could not start, 2 bad command line or bad
// script line, 3 a script line failed while running.

#include <functional>
#include <memory>

namespace sprout {

class Application;
class ScriptRunner;

int runGame(int argc, char** argv, std::function<std::unique_ptr<Application>()> makeApp,
            std::function<void(ScriptRunner&)> addCommands = nullptr);

}  // namespace sprout
