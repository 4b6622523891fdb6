#pragma once
// What every screen shares: the factory, the design factors, the touch point,
// the press feedback, the sound toggle.

#include <string>

#include "ScreenFlow.h"
#include "actions/action.h"
#include "director/director.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

namespace screen {

// fx = width / 1024, fy = height / 768, s = (fx + fy) / 2. A design point (X, Y)
// is placed at (fx * X, fy * Y).
struct Factors {
    float fx = 1.f;
    float fy = 1.f;
    float s() const { return (fx + fy) / 2.f; }
    sprout::Vec2 at(float x, float y) const { return sprout::Vec2(fx * x, fy * y); }
};
Factors factorsFor(sprout::Size win);

// Builds a screen layer: construct, run its creation step, hand it to the
// release pool; a layer whose creation fails is destroyed and nothing is
// returned.
template <class T>
T* createLayer() {
    T* layer = new T();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The side art beside the design area of the screen named `sceneName` (shown
// under show-all): a picture continuing that screen's backdrop; "" for none.
const char* sideArtFor(const char* sceneName);

// A new scene holding one new screen layer of type T (none if creation failed).
template <class T>
sprout::Scene* sceneWith(const char* name) {
    sprout::Scene* scene = sprout::Scene::create();
    scene->setName(name);
    scene->setSideArt(sideArtFor(name));
    if (T* layer = createLayer<T>()) scene->addChild(layer);
    return scene;
}

// The first touch of a set in design space (origin bottom left).
sprout::Vec2 touchPoint(const sprout::TouchSet& touches);

// Factors for press feedback are applied in double precision to the float
// scale and rounded back to float.
inline float scaled(double factor, float s) { return static_cast<float>(factor * static_cast<double>(s)); }

// Five 0.1 s scale steps: (k·s, s), (s, k·s), (k·s, s), (s, k·s), then s.
sprout::Action* pressWobble(float s, double k = 1.2);
// 0.1 s down to 0.8·s, 0.1 s back to s.
sprout::Action* pressDip(float s);

// The sound toggle item: "soundon.png" normal and selected, scaled fx, fy.
sprout::MenuItemSprite* makeSoundButton(const Factors& f, sprout::MenuCallback callback);

// Field lists (ScreenState.h) that several screens name as entries of their
// own lists, so a shared field has one declaration and one dump entry.
//
// The last touch's design point and the window size the screen was laid out for.
#define SCREEN_TOUCH_FIELDS(F, C)   \
    F(sprout::Vec2, touch_location) \
    F(sprout::Size, win_size)
// The design factors (`Factors::fx`, `Factors::fy`).
#define SCREEN_FACTOR_FIELDS(F, C) \
    F(float, x_factor)             \
    F(float, y_factor)
// The sound toggle of the home screen and patient selection, and its menu.
#define SOUND_MENU_FIELDS(F, C)              \
    F(sprout::MenuItemSprite*, sound_button) \
    F(sprout::Menu*, sound_menu)
// The treatment screens' top-left menu and navigation.
#define TREATMENT_MENU_FIELDS(F, C)             \
    F(sprout::MenuItemSprite*, sound_button)    \
    F(sprout::MenuItemSprite*, level_button)    \
    F(sprout::MenuItemSprite*, home_button)     \
    F(sprout::MenuItemSprite*, settings_button) \
    F(sprout::Menu*, top_menu)                  \
    F(sprout::MenuItemSprite*, next_button)     \
    F(sprout::MenuItemSprite*, prev_button)     \
    F(sprout::Menu*, nav_menu)

// The top-left drop-down of the treatment screens: the settings button opens
// and closes the sound, home and level items (`menu_selection`).
struct DropDown {
    sprout::MenuItemSprite* settings;
    sprout::MenuItemSprite* items[3];  // sound, home, level
};
// Opens a closed drop-down (each item, shown and enabled, glides from where it
// is to its `openAt` design point after 0.4, 0.2 and 0.3 s) or closes an open
// one (every item glides back to (-400, 200) and hides, disabled at once), with
// the button sound and a wobble of the settings button; `menu_closed` follows.
void toggleDropDown(const DropDown& menu, const sprout::Vec2 (&openAt)[3], const Factors& f, int& menu_closed);

// Leaves `from` by the flow's way on `trigger`: every sound effect stopped, then
// the button sound where the way has one.
void leave(flow::ScreenId from, flow::Trigger trigger, bool buttonSound);

// Plays the one-shot button sound.
void playButtonSound();

}  // namespace screen
