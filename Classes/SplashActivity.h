#pragma once
// The splash screen, the first screen of every process start: the studio's
// splash picture and a play button. A touch that ends on play starts the
// background music and opens the home screen; one that ends anywhere else asks
// the host for its more-apps page.

#include "ScreenCommon.h"
#include "ScreenState.h"
#include "scene/layer.h"
#include "scene/sprite.h"

// The fields in their order (ScreenState.h). Here `touch_location` is in
// the layer's coordinates and is dumped after the factors.
#define SPLASH_SCREEN_FIELDS(F, C)      \
    F(sprout::Size, win_size)           \
    SCREEN_FACTOR_FIELDS(F, C)          \
    F(sprout::Vec2, touch_location)     \
    F(sprout::Sprite*, splash_sprite)   \
    F(sprout::Sprite*, play_button)

class SplashActivity : public sprout::Layer, public DescribedScreen {
public:
    static sprout::Scene* scene();

    bool init() override;
    void onTouchesBegan(const sprout::TouchSet& touches) override;
    void onTouchesMoved(const sprout::TouchSet& touches) override;
    void onTouchesEnded(const sprout::TouchSet& touches) override;
    // A cancelled touch did not end on anything: it only moves the touch point.
    void onTouchesCancelled(const sprout::TouchSet& touches) override;
    void onBackKey() override;

    const char* screenClass() const override { return "SplashActivity"; }
    void describe(ScreenState& out) const override;

    SCREEN_FIELDS(SPLASH_SCREEN_FIELDS)

private:
    void storeTouch(const sprout::TouchSet& touches);
};
