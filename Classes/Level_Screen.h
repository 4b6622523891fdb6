#pragma once
// Patient selection: a boy and a girl slide in; tapping one wobbles it and, one
// second later, fades to that patient's teeth screen. A home button and the
// sound toggle drop in from above. Every visit asks the host for a full-screen
// advertisement, and the host message "ChangeLabelSelector" sends the player home.

#include "ScreenCommon.h"
#include "ScreenState.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

namespace sprout {
class MessageParams;
}

// The fields in their order (ScreenState.h); `chosen_patient` starts at
// kNone (0). The dump adds whether the chosen patient's screen is to come.
#define LEVEL_SCREEN_FIELDS(F, C)          \
    SCREEN_TOUCH_FIELDS(F, C)              \
    F(int, chosen_patient)                 \
    SCREEN_FACTOR_FIELDS(F, C)             \
    F(sprout::Sprite*, bg_sprite)          \
    F(sprout::Sprite*, boy_character)      \
    F(sprout::Sprite*, girl_character)     \
    F(sprout::Sprite*, home_button)        \
    SOUND_MENU_FIELDS(F, C)

class Level_Screen : public sprout::Layer, public DescribedScreen {
public:
    static sprout::Scene* scene();

    static constexpr const char* kMessageGroup = "HelloWorldSelectors";
    static constexpr const char* kMessageName = "ChangeLabelSelector";
    enum Patient { kNone = 0, kBoy = 1, kGirl = 2 };

    bool init() override;
    void SoundAction();
    void anim(float dt);
    void HomeAction();
    void open_level(float dt);
    void ChangeLabelSelector(sprout::Node* node, sprout::MessageParams* data);
    void onTouchesBegan(const sprout::TouchSet& touches) override;
    void onTouchesMoved(const sprout::TouchSet& touches) override;
    void onTouchesEnded(const sprout::TouchSet& touches) override;
    void onTouchesCancelled(const sprout::TouchSet& touches) override;
    void onBackKey() override;

    const char* screenClass() const override { return "Level_Screen"; }
    void describe(ScreenState& out) const override;

    SCREEN_FIELDS(LEVEL_SCREEN_FIELDS)

private:
    float uniformScale() const { return (x_factor + y_factor) / 2.f; }
    void storeTouch(const sprout::TouchSet& touches);
    void choose(int patient, sprout::Sprite* character);
};
