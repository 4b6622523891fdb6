#include "ScreenCommon.h"

#include "Globals.h"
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
    const std::string_view name = sceneName ? sceneName : "";
    for (const Row& r : kRows)
        if (name == r.scene) return r.picture;
    return "";
}

Factors factorsFor(Size win) {
    Factors f;
    f.fx = win.width * 0.0009765625f;
    f.fy = win.height / 768.f;
    return f;
}

Vec2 touchPoint(const TouchSet& touches) {
    if (touches.empty()) return Vec2();
    return touches.front()->getLocation();
}

Action* pressWobble(float s, double k) {
    const float ks = scaled(k, s);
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

void applySoundState(MenuItemSprite* soundButton) {
    AudioEngine& audio = AudioEngine::instance();
    if (music == 1) {
        if (soundButton) soundButton->setNormalImage(Sprite::create("soundon.png"));
        audio.resumeBackgroundMusic();
        audio.setEffectsVolume(5.0f);
    } else {
        if (soundButton) soundButton->setNormalImage(Sprite::create("soundof.png"));
        audio.pauseBackgroundMusic();
        audio.setEffectsVolume(0.0f);
    }
}

void toggleSound(MenuItemSprite* soundButton, Action* feedback) {
    AudioEngine& audio = AudioEngine::instance();
    playButtonSound();
    if (soundButton && feedback) soundButton->runAction(feedback);
    if (music != 0) {
        if (soundButton) soundButton->setNormalImage(Sprite::create("soundof.png"));
        audio.pauseBackgroundMusic();
        audio.setEffectsVolume(0.0f);
        music = 0;
    } else {
        if (soundButton) soundButton->setNormalImage(Sprite::create("soundon.png"));
        audio.resumeBackgroundMusic();
        audio.setEffectsVolume(1.0f);
        music = 1;
    }
}

void playButtonSound() { AudioEngine::instance().playEffect("BtnpressSound.mp3", false); }

}  // namespace screen
