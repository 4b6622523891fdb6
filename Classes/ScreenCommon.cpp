#include "ScreenCommon.h"

#include "Globals.h"
#include "audio/audio_engine.h"

using namespace sprout;

namespace screen {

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
