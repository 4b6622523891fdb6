/*
 * Builds patient selection and turns touches, the back key and a host message into ways out of the
 * flow table. init() places everything off screen or above it, registers the message handler and
 * schedules anim(), which slides the characters in. Tapping a character records the patient and
 * schedules open_level(), which reads that record when it fires; home, back and the host message
 * leave at once.
 */
#include "Level_Screen.h"

#include "ScreenCommon.h"
#include "ScreenFlow.h"
#include "SoundState.h"
#include "actions/action.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "services/message_bridge.h"

using namespace sprout;

namespace {
// Three frames at 0.5 s, then a 3 s rest, for ever.
Action* waving(const char* a, const char* b) {
    // The cycle lasts 4.5 s: 1.5 s of frames and the rest. Ending on `a`, the picture the sprite
    // was created with, keeps `b` from standing still through the rest.
    Animation* frames = Animation::create({a, b, a}, 0.5f);
    return RepeatForever::create(Sequence::create(Animate::create(frames), DelayTime::create(3.0f)));
}
}  // namespace

Scene* Level_Screen::scene() { return screen::sceneWith<Level_Screen>("Level_Screen"); }

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    demoClass::QEVPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
    setKeypadEnabled(true);
    setTouchEnabled(true);
    win_size = Director::instance().getWinSize();
    const screen::Factors f = screen::factorsFor(win_size);
    x_factor = f.fx;
    y_factor = f.fy;
    const float s = f.s();

    bg_sprite = Sprite::create("BG_level.png");
    bg_sprite->setPosition(win_size.width / 2.f, win_size.height / 2.f);
    bg_sprite->setScale(f.fx, f.fy);
    addChild(bg_sprite, 0);

    // Both characters wait off the left edge until anim() slides them in.
    boy_character = Sprite::create("CHARACTER1ANI1.png");
    boy_character->setPosition(f.at(-450.f, 307.f));
    // Characters use the mean factor to keep their proportions, whereas the backdrop stretches on
    // each axis.
    boy_character->setScale(s);
    addChild(boy_character, 0);
    boy_character->runAction(waving("CHARACTER1ANI1.png", "CHARACTER1ANI2.png"));

    girl_character = Sprite::create("CHARACTER2ANI2.png");
    girl_character->setPosition(f.at(-350.f, 265.f));
    girl_character->setScale(s);
    addChild(girl_character, 0);
    girl_character->runAction(waving("CHARACTER2ANI2.png", "CHARACTER2ANI1.png"));

    // The home button and the sound toggle drop in from above.
    home_button = Sprite::create("HOME.png");
    // 1200 lies above the design height of 768, so the button starts out of view.
    home_button->setPosition(f.at(90.f, 1200.f));
    home_button->setScale(f.fx, f.fy);
    addChild(home_button, 0);
    home_button->runAction(EaseBackOut::create(MoveTo::create(2.0f, f.at(90.f, 600.f))));

    sound_button = screen::makeSoundButton(f, [this](MenuItem*) { SoundAction(); });
    sound_menu = Menu::create({sound_button});
    sound_menu->setPosition(f.at(955.f, 1200.f));
    addChild(sound_menu, 0);
    sound_menu->runAction(EaseBackOut::create(MoveTo::create(2.0f, f.at(955.f, 600.f))));

    sound::applyTo(sound_button);
    // The girl arrives about 1 s after init(), the boy about 1.5 s.
    scheduleOnce(&Level_Screen::anim, 0.5f);

    // One handler in the group: the newest patient-selection screen. A message
    // for a screen that is gone finds no target and is dropped by the bridge.
    MessageBridge& bridge = MessageBridge::instance();
    // Must come before addHandler(), or handlers of earlier visits would stay in the group beside
    // the new one.
    bridge.removeGroup(kMessageGroup);
    bridge.addHandler(
        kMessageGroup, kMessageName,
        [](Node* target, MessageParams* params) { static_cast<Level_Screen*>(target)->ChangeLabelSelector(target, params); },
        this);

    demoClass::QEVPromotion_ShowHomeScreenPopup(false);
    return true;
}

void Level_Screen::SoundAction() { sound::toggle(sound_button, screen::pressWobble(uniformScale())); }

void Level_Screen::anim(float) {
    // Rebuilt from the fields, as init()'s local factors are gone by now.
    const screen::Factors f{x_factor, y_factor};
    boy_character->runAction(EaseBackOut::create(MoveTo::create(1.0f, f.at(250.f, 307.f))));
    girl_character->runAction(EaseBackOut::create(MoveTo::create(0.5f, f.at(750.f, 307.f))));
}

// The back key leads to the same screen, but without the sound and the wobble.
void Level_Screen::HomeAction() {
    screen::playButtonSound();
    home_button->runAction(screen::pressWobble(uniformScale()));
    flow::go(flow::ScreenId::Level_Screen, flow::Trigger::Home);
}

void Level_Screen::choose(int patient, Sprite* character) {
    screen::playButtonSound();
    // Read only when open_level() fires: a tap on the boy at 0 s and on the girl at 0.6 s opens
    // the girl's screen at 1 s.
    chosen_patient = patient;
    character->runAction(screen::pressWobble(uniformScale()));
    // Scheduling again only keeps the pending call: the first tap sets the time,
    // the last tap sets the patient.
    scheduleOnce(&Level_Screen::open_level, 1.0f);
}

void Level_Screen::open_level(float) {
    demoClass::QEVPromotion_HideMoreButton();
    // Anything but kBoy counts as the girl; choose() sets the patient before scheduling, so kNone
    // does not arrive that way.
    flow::go(flow::ScreenId::Level_Screen, chosen_patient == kBoy ? flow::Trigger::Boy : flow::Trigger::Girl);
}

// The message's arrival is the whole signal; its parameters are not read.
void Level_Screen::ChangeLabelSelector(Node*, MessageParams*) {
    flow::go(flow::ScreenId::Level_Screen, flow::Trigger::HostMessage);
    log("Tested OK");
}

void Level_Screen::storeTouch(const TouchSet& touches) {
    if (!touches.empty()) touch_location = screen::touchPoint(touches);
}

void Level_Screen::onTouchesBegan(const TouchSet& touches) {
    // Keeps an old touch_location from being tested as if it were a new tap.
    if (touches.empty()) return;
    storeTouch(touches);
    // The three tests are independent and use the sprites' current boxes, so a character can be
    // tapped while sliding in. Where both characters' boxes hold the point, both wobble and the
    // girl, tested last, is chosen.
    if (home_button->boundingBox().contains(touch_location)) HomeAction();
    if (boy_character->boundingBox().contains(touch_location)) choose(kBoy, boy_character);
    if (girl_character->boundingBox().contains(touch_location)) choose(kGirl, girl_character);
}

void Level_Screen::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }
void Level_Screen::onTouchesEnded(const TouchSet& touches) { storeTouch(touches); }
void Level_Screen::onTouchesCancelled(const TouchSet& touches) { storeTouch(touches); }

void Level_Screen::onBackKey() { flow::go(flow::ScreenId::Level_Screen, flow::Trigger::Back); }

void Level_Screen::describe(ScreenState& out) const {
    // chosen_patient keeps its value after the tap, so the pending entry tells whether the change
    // is still to come.
    SCREEN_DUMP(LEVEL_SCREEN_FIELDS)
    out.add("open_level_pending", isScheduled(&Level_Screen::open_level));
}
