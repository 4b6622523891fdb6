// The desktop program: the game in a window, or headless with a script
// (--headless --script FILE). The host's stand-ins answer the game's calls.
// In a browser page the page is the host (after the same stand-ins).

#include <memory>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "GameCommands.h"
#include "services/host_calls.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_game.h"
#include "platform/web/web_host.h"
#else
#include "platform/run_game.h"
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The page outlives main(): the frames run from the browser's callback.
    static DesktopHostBackend standIns;
    static sprout::PageHostBackend host(&standIns);
    sprout::HostCalls::instance().setBackend(&host);
    return sprout::runWebGame(
        argc, argv, [] { return std::make_unique<AppDelegate>(); }, addGameCommands);
#else
    DesktopHostBackend host;
    sprout::HostCalls::instance().setBackend(&host);
    const int status = sprout::runGame(
        argc, argv, [] { return std::make_unique<AppDelegate>(); }, addGameCommands);
    sprout::HostCalls::instance().setBackend(nullptr);
    return status;
#endif
}
