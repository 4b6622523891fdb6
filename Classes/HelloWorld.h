#pragma once
// The home screen: the title growing in, a pulsing play button, three animated
// germs, the pipe with its shower, the sound toggle and the share button.
// Play opens patient selection; share takes a picture of the screen (without
// its buttons) and hands it to the host's share sheet.

#include "ScreenCommon.h"
#include "ScreenState.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

// The fields in their order (ScreenState.h); the dump adds whether the share
// button is guarded and whether the delayed buttons are still to come.
#define HOME_SCREEN_FIELDS(F, C)         \
    SCREEN_TOUCH_FIELDS(F, C)            \
    SCREEN_FACTOR_FIELDS(F, C)           \
    F(sprout::Sprite*, bg_sprite)        \
    F(sprout::Sprite*, title_sprite)     \
    F(sprout::Sprite*, pipe_sprite)      \
    F(sprout::Sprite*, germ_purple)      \
    F(sprout::Sprite*, germ_green)       \
    F(sprout::Sprite*, germ_red)         \
    F(sprout::Sprite*, share_button)     \
    F(sprout::Sprite*, play_button)      \
    SOUND_MENU_FIELDS(F, C)

class HelloWorld : public sprout::Layer, public DescribedScreen {
public:
    static sprout::Scene* scene();

    // The share picture, in the writable directory.
    static constexpr const char* kSharePicture = "Image_Save.png";

    bool init() override;
    void SoundAction();
    void showMore(float dt);
    void onTouchesBegan(const sprout::TouchSet& touches) override;
    void onTouchesMoved(const sprout::TouchSet& touches) override;
    void onTouchesEnded(const sprout::TouchSet& touches) override;
    void onTouchesCancelled(const sprout::TouchSet& touches) override;
    void onBackKey() override;

    const char* screenClass() const override { return "HelloWorld"; }
    void describe(ScreenState& out) const override;

    SCREEN_FIELDS(HOME_SCREEN_FIELDS)

private:
    void storeTouch(const sprout::TouchSet& touches);
    // Draws the screen without its buttons into "Image_Save.png"; false when
    // the picture could not be made or written.
    bool saveSharePicture();
    void setButtonsVisible(bool visible);
};
