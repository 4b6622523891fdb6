/*
 * Puts the `music` flag into effect on the audio engine and on the toggle's picture. Screen
 * creation and the toggle share one helper and differ in the effects volume they pass; the
 * background pair pauses and resumes without changing the flag, so the player's choice survives.
 */
#include "SoundState.h"

#include "Globals.h"
#include "ScreenCommon.h"
#include "audio/audio_engine.h"
#include "scene/menu.h"
#include "scene/sprite.h"

using namespace sprout;

namespace sound {

namespace {

void setPicture(MenuItemSprite* soundButton, bool on) {
    if (soundButton) soundButton->setNormalImage(Sprite::create(on ? "soundon.png" : "soundof.png"));
}

// Music and effects as the flag says, effects at `onVolume` while sound is on.
void apply(MenuItemSprite* soundButton, bool on, float onVolume) {
    AudioEngine& audio = AudioEngine::instance();
    setPicture(soundButton, on);
    if (on) audio.resumeBackgroundMusic();
    else audio.pauseBackgroundMusic();
    audio.setEffectsVolume(on ? onVolume : 0.0f);
}

}  // namespace

void applyTo(MenuItemSprite* soundButton) { apply(soundButton, music == 1, 5.0f); }

void toggle(MenuItemSprite* soundButton, Action* feedback) {
    // The button sound is requested before the volume changes, ahead of the drop to 0 when sound
    // is being switched off.
    screen::playButtonSound();
    if (soundButton && feedback) soundButton->runAction(feedback);
    const bool on = music == 0;
    apply(soundButton, on, 1.0f);
    music = on ? 1 : 0;
}

void enterBackground() {
    AudioEngine& audio = AudioEngine::instance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects(true);
}

void enterForeground() {
    // With sound off, everything paused on the way out stays paused.
    if (music != 1) return;
    AudioEngine& audio = AudioEngine::instance();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects(true);
}

}  // namespace sound
