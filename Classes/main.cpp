// The desktop program: the game in a window, or headless with a script
// (--headless --script FILE). The host's stand-ins answer the game's calls.

#include <memory>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "GameCommands.h"
#include "platform/run_game.h"
#include "services/host_calls.h"

int main(int argc, char** argv) {
    DesktopHostBackend host;
    sprout::HostCalls::instance().setBackend(&host);
    const int status = sprout::runGame(
        argc, argv, [] { return std::make_unique<AppDelegate>(); }, addGameCommands);
    sprout::HostCalls::instance().setBackend(nullptr);
    return status;
}
