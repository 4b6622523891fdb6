#pragma once
// The game's sound state, the global flag `music`, and every place it is put
// into effect: a screen being created, the sound toggle, the application going
// to the background and coming back.

namespace sprout {
class Action;
class MenuItemSprite;
}  // namespace sprout

namespace sound {

// Applies `music` to a screen being created: the toggle's picture ("soundon.png"
// or "soundof.png"; none without a toggle), music resumed or paused, effects
// volume 5.0 or 0.0.
void applyTo(sprout::MenuItemSprite* soundButton);
// The toggle itself: the button sound, the feedback on the button, then sound
// off (picture "soundof.png", music paused, effects volume 0) or on (picture
// "soundon.png", music resumed, effects volume 1).
void toggle(sprout::MenuItemSprite* soundButton, sprout::Action* feedback);
// Going to the background pauses the music and every effect.
void enterBackground();
// Coming back resumes them only while sound is on.
void enterForeground();

}  // namespace sound
