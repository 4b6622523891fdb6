#include "AppDelegate.h"

#include "GameConfig.h"
#include "HelloWorld.h"
#include "ScreenFlow.h"
#include "SoundState.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "services/settings_store.h"

using namespace sprout;

static_assert(AppDelegate::kAnimationInterval == 1.0 / 60.0, "the frame interval is 1/60 s");

bool AppDelegate::applicationDidFinishLaunching() {
    Director& director = Director::instance();

    // 1. The shared view: the platform gave the director the surface before
    //    launching; a runner that did not gets one of the design size.
    if (!director.hasView()) director.setFrameSize(kDesignWidth, kDesignHeight);

    // 2. Analytics: the tracking id is a setting; it is handed to the host only.
    if (auto id = game_config::analyticsTrackingId()) {
        demoClass::setTrackerWithTrackingId(*id);
    } else {
        log("analytics: no tracking id configured (%s or \"%s\"); the tracker is not registered",
            game_config::kTrackingIdEnv, game_config::kConfigFileName);
    }

    // 3. The design space: stretched over the whole surface (exact fit), or
    //    shown whole with its proportions kept when the host asked for that.
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, director.getHostFit());

    // Leftovers of share picture saves that a kill interrupted (the settings
    // store clears its own when it opens).
    FileUtils::removeStaleTemps(FileUtils::instance().writablePath() + HelloWorld::kSharePicture);

    // 4. Every launch starts unsqueezed with the banner assumed at the top.
    SettingsStore& store = SettingsStore::instance();
    store.setFloat("Scale_Ratio", 1.0f);
    store.flush();
    store.setBool("Ad_Gravity_Bottom", false);
    store.flush();

    // 5. 60 frames per second.
    director.setAnimationInterval(kAnimationInterval);

    // 6. The splash screen (its creation already calls the host).
    Scene* splash = flow::first();

    // 7. 2D only.
    director.setDepthTest(false);

    // 8. The first scene.
    director.runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
    sound::enterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::instance().startAnimation();
    sound::enterForeground();
}
