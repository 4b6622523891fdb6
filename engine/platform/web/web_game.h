#pragma once
// The program entry of the game in a browser page (and under node, without GL):
//
//   int main(int argc, char** argv) {
//       return sprout::runWebGame(argc, argv, [] { return std::make_unique<AppDelegate>(); });
//   }
//
// The page passes the flags (from its address): --script FILE (scripted play,
// a frame at a time), --trace FILE (JSON lines of every observable event),
// --fixed-clock (every frame stands for 1/60 s, whatever time it took), --fit
// show-all|exact (show-all by default, as on the desktop: the picture's
// proportions kept, the running scene's side art in the bands). The
// frames run from the browser's frame callback; runWebGame returns once the
// first frame is scheduled and the game lives on in the page. Host calls go to
// the page (Module.sproutHost), the message box is a page dialog.

#include <functional>
#include <memory>

namespace sprout {

class Application;
class ScriptRunner;

int runWebGame(int argc, char** argv, std::function<std::unique_ptr<Application>()> makeApp,
               std::function<void(ScriptRunner&)> addCommands = nullptr);

}  // namespace sprout
