/*
 * Holds the helpers that screens call for layout, press feedback and leaving. factorsFor() turns
 * the window size into the factors that place and scale everything else, and the feedback actions
 * end on the plain scale s, so presses do not add up. The drop-down's state lives with the caller,
 * in `menu_closed`.
 */
#include "ScreenCommon.h"

#include "audio/audio_engine.h"

using namespace sprout;

namespace screen {

const char* sideArtFor(const char* sceneName) {
    struct Row {
        const char* scene;
        const char* picture;
    };
    // Each screen's bands continue its backdrop: the sky and hills of home, the
    // waiting-room wall, the tiled surgery wall, the party of the finished screen.
    static constexpr Row kRows[] = {
        {"SplashActivity", "side_splash.png"},
        {"HelloWorld", "side_home.png"},
        {"Level_Screen", "side_level.png"},
        {"Dent_View", "side_surgery.png"},
        {"Dent_View_Boy", "side_surgery.png"},
        {"Tongue_view", "side_surgery.png"},
        {"Tongue_view_Boy", "side_surgery.png"},
        {"Normal_View_Done", "side_party.png"},
        {"Normal_View_Done_Boy", "side_party.png"},
    };
    // A string_view must not be built from null; the empty name matches no row and gives "".
    const std::string_view name = sceneName ? sceneName : "";
    for (const Row& r : kRows)
        if (name == r.scene) return r.picture;
    return "";
}

Factors factorsFor(Size win) {
    Factors f;
    // The constant is exactly 1/1024, a power of two: a width of 1280 gives 1.25.
    f.fx = win.width * 0.0009765625f;
    f.fy = win.height / 768.f;
    return f;
}

Vec2 touchPoint(const TouchSet& touches) {
    // front() needs an element; the home and patient screens check for an empty set first, so they
    // never take this default point for a touch.
    if (touches.empty()) return Vec2();
    return touches.front()->getLocation();
}

Action* pressWobble(float s, double k) {
    const float ks = scaled(k, s);
    // With s = 1 and k = 1.2 the scale goes (1.2, 1), (1, 1.2), twice over, then back to 1.
    return Sequence::create(ScaleTo::create(0.1f, ks, s), ScaleTo::create(0.1f, s, ks), ScaleTo::create(0.1f, ks, s),
                            ScaleTo::create(0.1f, s, ks), ScaleTo::create(0.1f, s));
}

Action* pressDip(float s) {
    return Sequence::create(ScaleTo::create(0.1f, scaled(0.8, s)), ScaleTo::create(0.1f, s));
}

MenuItemSprite* makeSoundButton(const Factors& f, MenuCallback callback) {
    MenuItemSprite* item = MenuItemSprite::create("soundon.png", "soundon.png", std::move(callback));
    item->setScale(f.fx, f.fy);
    return item;
}

void toggleDropDown(const DropDown& menu, const Vec2 (&openAt)[3], const Factors& f, int& menu_closed) {
    static constexpr float kDelay[3] = {0.4f, 0.2f, 0.3f};
    const Vec2 closedAt = f.at(-400.f, 200.f);
    playButtonSound();
    // Ends a wobble still running, so two do not fight over the scale.
    menu.settings->stopAllActions();
    menu.settings->runAction(pressWobble(f.s(), 1.4));
    if (menu_closed == 1) {
        for (MenuItemSprite* item : menu.items) {
            // Stops a closing glide as well, whose final Hide would otherwise hide the reopened
            // item.
            item->stopAllActions();
            item->setVisible(true);
            item->setEnabled(true);
        }
        menu_closed = 0;
        for (int i = 0; i < 3; ++i)
            menu.items[i]->runAction(EaseBackOut::create(Sequence::create(
                DelayTime::create(kDelay[i]), MoveTo::create(1.f, f.at(openAt[i].x, openAt[i].y)))));
    } else {
        for (MenuItemSprite* item : menu.items) item->stopAllActions();
        menu_closed = 1;
        for (MenuItemSprite* item : menu.items) {
            // Hide comes last in the sequence, so the item stays visible during its 1 s glide.
            item->runAction(EaseBackIn::create(Sequence::create(MoveTo::create(1.f, closedAt), Hide::create())));
            item->setEnabled(false);
        }
    }
}

void leave(flow::ScreenId from, flow::Trigger trigger, bool buttonSound) {
    // Must precede the button sound, which is an effect too and would be cut off.
    AudioEngine::instance().stopAllEffects();
    if (buttonSound) playButtonSound();
    flow::go(from, trigger);
}

void playButtonSound() { AudioEngine::instance().playEffect("BtnpressSound.mp3", false); }

}  // namespace screen
