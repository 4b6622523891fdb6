#pragma once
// The splash screen, the first screen of every process start: the studio's
// splash picture and a play button. A touch that ends on play starts the
// background music and opens the home screen; one that ends anywhere else asks
// the host for its more-apps page.

#include "ScreenState.h"
#include "scene/layer.h"
#include "scene/sprite.h"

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

    sprout::Size win_size;
    sprout::Sprite* splash_sprite = nullptr;
    sprout::Sprite* play_button = nullptr;
    sprout::Vec2 touch_location;  // in the layer's coordinates
    float x_factor = 0.f;
    float y_factor = 0.f;

private:
    void storeTouch(const sprout::TouchSet& touches);
};
