#include "TeethExits.h"

#include <string>

#include "ScreenCommon.h"
#include "ScreenState.h"
#include "base/log.h"
#include "scene/layer.h"

// The screens of the other rooms are used as soon as their headers exist; until
// then a plain stand-in of the same name keeps the way open.
#if __has_include("Level_Screen.h")
#include "Level_Screen.h"
#define TEETH_HAVE_LEVEL_SCREEN 1
#endif
#if __has_include("HelloWorld.h")
#include "HelloWorld.h"
#define TEETH_HAVE_HOME_SCREEN 1
#endif
#if __has_include("Tongue_view.h")
#include "Tongue_view.h"
#define TEETH_HAVE_GIRL_TONGUE 1
#endif
#if __has_include("Tongue_view_Boy.h")
#include "Tongue_view_Boy.h"
#define TEETH_HAVE_BOY_TONGUE 1
#endif

namespace teeth {

namespace {

// A screen that is not built yet: an empty layer that names itself, and whose
// back key leads to patient selection like every treatment screen's.
class StandInScreen : public sprout::Layer, public DescribedScreen {
public:
    explicit StandInScreen(std::string name) : name_(std::move(name)) {}
    bool init() override {
        if (!Layer::init()) return false;
        setKeypadEnabled(true);
        sprout::log("%s is not built yet: showing a stand-in", name_.c_str());
        return true;
    }
    void onBackKey() override;
    const char* screenClass() const override { return name_.c_str(); }
    void describe(ScreenState& out) const override { out.add("stand_in", true); }

private:
    std::string name_;
};

[[maybe_unused]] sprout::Scene* standIn(const char* name) {
    sprout::Scene* scene = sprout::Scene::create();
    scene->setName(name);
    auto* layer = new StandInScreen(name);
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        layer->release();
    }
    return scene;
}

void StandInScreen::onBackKey() { sprout::Director::instance().replaceScene(levelScreen()); }

}  // namespace

sprout::Scene* levelScreen() {
#ifdef TEETH_HAVE_LEVEL_SCREEN
    return Level_Screen::scene();
#else
    return standIn("Level_Screen");
#endif
}

sprout::Scene* homeScreen() {
#ifdef TEETH_HAVE_HOME_SCREEN
    return HelloWorld::scene();
#else
    return standIn("HelloWorld");
#endif
}

sprout::Scene* girlTongueScreen() {
#ifdef TEETH_HAVE_GIRL_TONGUE
    return Tongue_view::scene();
#else
    return standIn("Tongue_view");
#endif
}

sprout::Scene* boyTongueScreen() {
#ifdef TEETH_HAVE_BOY_TONGUE
    return Tongue_view_Boy::scene();
#else
    return standIn("Tongue_view_Boy");
#endif
}

}  // namespace teeth
