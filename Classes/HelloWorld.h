#pragma once
// The home screen: the title growing in, a pulsing play button, three animated
// germs, the pipe with its shower, the sound toggle and the share button.
// Play opens patient selection; share takes a picture of the screen (without
// its buttons) and hands it to the host's share sheet.

#include "ScreenState.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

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

    sprout::Vec2 touch_location;
    sprout::Size win_size;
    float x_factor = 0.f;
    float y_factor = 0.f;
    sprout::Sprite* bg_sprite = nullptr;
    sprout::Sprite* title_sprite = nullptr;
    sprout::Sprite* pipe_sprite = nullptr;
    sprout::Sprite* germ_purple = nullptr;
    sprout::Sprite* germ_green = nullptr;
    sprout::Sprite* germ_red = nullptr;
    sprout::Sprite* share_button = nullptr;
    sprout::Sprite* play_button = nullptr;
    sprout::MenuItemSprite* sound_button = nullptr;
    sprout::Menu* sound_menu = nullptr;

private:
    void storeTouch(const sprout::TouchSet& touches);
    // Draws the screen without its buttons into "Image_Save.png"; false when
    // the picture could not be made or written.
    bool saveSharePicture();
    void setButtonsVisible(bool visible);
};
