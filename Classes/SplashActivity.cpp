/*
 * Shows the splash picture with a play button and tracks the touch point in the layer's
 * coordinates. The touch handlers all store the point first, but only the end of a touch acts on
 * it: on the button it starts the music and leaves through the flow table, elsewhere it calls the
 * host.
 */
#include "SplashActivity.h"

#include "ScreenCommon.h"
#include "ScreenFlow.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"

using namespace sprout;

Scene* SplashActivity::scene() { return screen::sceneWith<SplashActivity>("SplashActivity"); }

bool SplashActivity::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    win_size = Director::instance().getWinSize();

    // The host's more-games button must not cover the splash.
    demoClass::QEVPromotion_HideMoreButton();

    const screen::Factors f = screen::factorsFor(win_size);
    x_factor = f.fx;
    y_factor = f.fy;

    splash_sprite = Sprite::create("splash_tessurik_landscape.png");
    splash_sprite->setPosition(win_size.width / 2.f, win_size.height / 2.f);
    // The two axes scale separately, so the picture may be stretched when the window's proportions
    // differ from the design's.
    splash_sprite->setScale(f.fx, f.fy);
    addChild(splash_sprite);

    // Added after the picture, so it is drawn above it.
    play_button = Sprite::create("play_portrait.png");
    play_button->setPosition(f.at(538.f, 203.f));
    play_button->setScale(f.fx, f.fy);
    addChild(play_button);
    return true;
}

// An empty set leaves the last point as it was.
void SplashActivity::storeTouch(const TouchSet& touches) {
    if (touches.empty()) return;
    touch_location = convertToNodeSpace(screen::touchPoint(touches));
}

void SplashActivity::onTouchesBegan(const TouchSet& touches) { storeTouch(touches); }
void SplashActivity::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }
void SplashActivity::onTouchesCancelled(const TouchSet& touches) { storeTouch(touches); }

void SplashActivity::onTouchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    // The point must be stored before the test below, which reads touch_location. Both it and the
    // button's bounding box are in this layer's space, the button being its direct child.
    storeTouch(touches);
    if (play_button->boundingBox().contains(touch_location)) {
        AudioEngine& audio = AudioEngine::instance();
        // The second argument makes the track loop.
        audio.playBackgroundMusic("main and bg.mp3", true);
        audio.setBackgroundMusicVolume(0.3f);
        flow::go(flow::ScreenId::SplashActivity, flow::Trigger::Play);
        log("method called");
    } else {
        demoClass::openMoreApps();
    }
    log("ccp(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touch_location.x), static_cast<double>(touch_location.y));
}

void SplashActivity::onBackKey() {
    log("Open Web View......");
    demoClass::getInstance();
    log("Back Key Click");
}

void SplashActivity::describe(ScreenState& out) const {
    SCREEN_DUMP(SPLASH_SCREEN_FIELDS)
}
