#include "TeethScreens.h"

#if __has_include("Dent_View.h") && __has_include("Dent_View_Boy.h")
#include "Dent_View.h"
#include "Dent_View_Boy.h"

namespace teeth_screens {
sprout::Scene* girlScene() { return Dent_View::scene(); }
sprout::Scene* boyScene() { return Dent_View_Boy::scene(); }
bool usingStandIns() { return false; }
}  // namespace teeth_screens

#else
#include "Level_Screen.h"
#include "ScreenCommon.h"
#include "ScreenState.h"
#include "director/director.h"
#include "scene/layer.h"
#include "scene/sprite.h"

using namespace sprout;

namespace {

// The patient standing in the waiting room; the back key returns to patient
// selection, as it does from the real teeth screen.
class TeethStandIn : public Layer, public DescribedScreen {
public:
    bool boy = false;

    bool init() override {
        if (!Layer::init()) return false;
        setKeypadEnabled(true);
        setTouchEnabled(true);
        return true;
    }
    // Separate from init() because the patient's picture depends on boy, which is set only after
    // the layer exists.
    void build() {
        const Size win = Director::instance().getWinSize();
        const screen::Factors f = screen::factorsFor(win);
        Sprite* bg = Sprite::create("BG_level.png");
        bg->setPosition(win.width / 2.f, win.height / 2.f);
        bg->setScale(f.fx, f.fy);
        addChild(bg);
        patient_ = Sprite::create(boy ? "CHARACTER1ANI1.png" : "CHARACTER2ANI2.png");
        patient_->setPosition(f.at(512.f, 307.f));
        // The background has its own factor per axis; the patient gets one factor for both, so its
        // proportions hold.
        patient_->setScale(f.s());
        addChild(patient_);
    }
    void onBackKey() override { Director::instance().replaceScene(Level_Screen::scene()); }
    const char* screenClass() const override { return boy ? "Dent_View_Boy" : "Dent_View"; }
    void describe(ScreenState& out) const override {
        out.add("stand_in", true);
        out.add("patient", patient_);
    }

private:
    Sprite* patient_ = nullptr;
};

Scene* standIn(bool boy) {
    Scene* scene = Scene::create();
    scene->setName(boy ? "Dent_View_Boy" : "Dent_View");
    // On failure the scene is still returned, named but empty.
    if (TeethStandIn* layer = screen::createLayer<TeethStandIn>()) {
        layer->boy = boy;
        layer->build();
        scene->addChild(layer);
    }
    return scene;
}

}  // namespace

namespace teeth_screens {
Scene* girlScene() { return standIn(false); }
Scene* boyScene() { return standIn(true); }
bool usingStandIns() { return true; }
}  // namespace teeth_screens
#endif
