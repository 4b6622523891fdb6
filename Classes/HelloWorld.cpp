/*
 * Builds the home screen's children in one pass, starts their endless animations and then reacts
 * to touches. init() stores the design factors and sprite pointers that the touch handlers, the
 * sound toggle and the picture code read later, so it has to succeed before they run. A touch
 * becomes a design-space point that is tested against the share and play sprites. Play leaves
 * through the flow table; share hides the buttons, draws the layer into a file and opens the
 * host's sheet, all within one call.
 */
#include "HelloWorld.h"

#include "ScreenCommon.h"
#include "ScreenFlow.h"
#include "SoundState.h"
#include "actions/action.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "render/render_texture.h"

using namespace sprout;

namespace {
Animation* frames(std::initializer_list<const char*> files, float delay) {
    return Animation::create(std::vector<std::string>(files.begin(), files.end()), delay);
}
}  // namespace

Scene* HelloWorld::scene() { return screen::sceneWith<HelloWorld>("HelloWorld"); }

bool HelloWorld::init() {
    // On failure no child exists yet; screen::createLayer releases the layer and the scene stays
    // empty.
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    win_size = Director::instance().getWinSize();
    const screen::Factors f = screen::factorsFor(win_size);
    x_factor = f.fx;
    y_factor = f.fy;
    const float s = f.s();

    bg_sprite = Sprite::create("bg.png");
    bg_sprite->setPosition(win_size.width / 2.f, win_size.height / 2.f);
    bg_sprite->setScale(f.fx, f.fy);
    addChild(bg_sprite, 0);

    // The title grows in from nothing.
    title_sprite = Sprite::create("name-ipad.png");
    title_sprite->setPosition(f.at(560.f, 266.f));
    title_sprite->setScale(0.f, 0.f);
    addChild(title_sprite, 0);
    // s is the mean of both factors, so the title keeps its proportions: fx = 2 and fy = 1 give s
    // = 1.5 and a final scale of 1.65.
    title_sprite->runAction(ScaleTo::create(2.0f, screen::scaled(1.1, s)));

    play_button = Sprite::create("play.png");
    play_button->setPosition(f.at(880.f, 494.f));
    play_button->setScale(f.fx, f.fy);
    addChild(play_button, 0);
    // Only the first step starts from (fx, fy); after that the button swings between 1.2·s and
    // 1.1·s.
    play_button->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, screen::scaled(1.2, s)),
                                                                  ScaleTo::create(1.0f, screen::scaled(1.1, s)))));

    // The purple germ rocks on a point near its bottom edge.
    germ_purple = Sprite::create("purple_germ1.png");
    germ_purple->setPosition(f.at(338.f, 587.f));
    germ_purple->setScale(f.fx, f.fy);
    addChild(germ_purple, 0);
    // Frames and rotation change different properties, so both loops can run on one sprite at
    // once.
    germ_purple->runAction(RepeatForever::create(Animate::create(frames({"purple_germ1.png", "purple_germ2.png"}, 1.0f))));
    germ_purple->setAnchorPoint(Vec2(0.5f, 0.05f));
    // RotateTo takes absolute angles: the first turn covers 5 degrees, each later one 10, and the
    // germ never drifts round.
    germ_purple->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(1.0f, -5.f), RotateTo::create(1.0f, 5.f))));

    germ_green = Sprite::create("green-germ1.png");
    germ_green->setPosition(f.at(611.f, 574.f));
    germ_green->setScale(f.fx, f.fy);
    addChild(germ_green, 0);
    // The zero offset makes it hop on the spot; with any other offset the endless repeat would
    // carry it away.
    germ_green->runAction(RepeatForever::create(JumpBy::create(1.0f, Vec2(0.f, 0.f), 10.f, 2)));
    germ_green->runAction(RepeatForever::create(Animate::create(frames({"green-germ1.png", "gren-germ2.png"}, 1.0f))));

    germ_red = Sprite::create("red_germ1.png");
    germ_red->setPosition(f.at(234.f, 431.f));
    germ_red->setScale(f.fx, f.fy);
    addChild(germ_red, 0);
    // Fades to 50 of 255, so the germ never vanishes completely.
    germ_red->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1.0f, 50), FadeTo::create(1.0f, 255))));
    germ_red->runAction(RepeatForever::create(
        Sequence::create(JumpBy::create(1.0f, Vec2(0.f, 0.f), 10.f, 1), FlipX::create(true), FlipX::create(false))));
    germ_red->runAction(RepeatForever::create(Animate::create(frames({"red_germ1.png", "red_jerm2.png"}, 1.0f))));

    // Sticks out from the left edge.
    pipe_sprite = Sprite::create("pipe.png");
    pipe_sprite->setPosition(f.at(-80.f, 325.f));
    pipe_sprite->setScale(f.fx, f.fy);
    addChild(pipe_sprite, 0);

    ParticleSystem* shower = ParticleSystem::create("teeth_shower.plist");
    shower->setPosition(f.at(165.f, 513.f));
    shower->setScale(f.fx, f.fy);
    addChild(shower, 100);

    // The sound toggle swings in from the left edge.
    sound_button = screen::makeSoundButton(f, [this](MenuItem*) { SoundAction(); });
    sound_menu = Menu::create({sound_button});
    sound_menu->setPosition(f.at(-100.f, 613.f));
    addChild(sound_menu, 0);
    sound_menu->runAction(EaseElasticIn::create(MoveTo::create(1.0f, f.at(86.f, 613.f)), 20.f));

    // makeSoundButton() starts with "soundon.png" whatever the sound state is, so the state is
    // applied once the button exists.
    sound::applyTo(sound_button);
    // The delay matches the 2 s the title takes to grow.
    scheduleOnce(&HelloWorld::showMore, 2.0f);
    log("showMore_called..........");

    share_button = Sprite::create("SHARE.png");
    share_button->setPosition(f.at(100.f, 400.f));
    share_button->setScale(1.0f);
    addChild(share_button, 0);

    // Level_Screen::init() makes the same call with false.
    demoClass::QEVPromotion_ShowHomeScreenPopup(true);
    return true;
}

void HelloWorld::SoundAction() { sound::toggle(sound_button, screen::pressWobble(screen::Factors{x_factor, y_factor}.s())); }

void HelloWorld::showMore(float) { demoClass::QEVPromotion_ShowMoreButton(); }

// onTouchesBegan() calls this in pairs around the picture; a path that skips the second call would
// leave the screen without buttons.
void HelloWorld::setButtonsVisible(bool visible) {
    share_button->setVisible(visible);
    sound_button->setVisible(visible);
    play_button->setVisible(visible);
}

bool HelloWorld::saveSharePicture() {
    // Multiplying by the design size undoes the factor: a window 1280 wide has x_factor 1.25,
    // which gives 1280 again. The cast drops any fraction.
    const int width = static_cast<int>(x_factor * 1024.f);
    const int height = static_cast<int>(y_factor * 768.f);
    RenderTexture* picture = RenderTexture::create(width, height);
    // Leaves before the scene's scale is touched, so there is nothing to restore.
    if (!picture) return false;

    // A squeezed scene must not squeeze the picture.
    Scene* running = Director::instance().getRunningScene();
    // There may be no running scene; then 1 stands in and neither write below happens.
    const float sceneScaleY = running ? running->getScaleY() : 1.f;
    if (running) running->setScaleY(1.0f);
    picture->begin();
    picture->drawNode(this);
    picture->end();
    // Restored before the file is written, so a failed save cannot leave the scene with the wrong
    // scale.
    if (running) running->setScaleY(sceneScaleY);

    return picture->saveToFile(kSharePicture, false);
}

// An empty set keeps the previous point.
void HelloWorld::storeTouch(const TouchSet& touches) {
    if (!touches.empty()) touch_location = screen::touchPoint(touches);
}

void HelloWorld::onTouchesBegan(const TouchSet& touches) {
    // Without this return an empty set would test the old touch_location again and could press a
    // button nobody touched.
    if (touches.empty()) return;
    storeTouch(touches);

    // Share, at most once per 0.5 s: the layer's own delay action is the guard.
    if (share_button->boundingBox().contains(touch_location) && numberOfRunningActions() == 0) {
        // Runs on the layer itself because the guard counts only the layer's own actions. Any
        // other action started on the layer would block sharing too, so animations belong on the
        // children.
        runAction(DelayTime::create(0.5f));
        share_button->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 1.1f)));
        AudioEngine::instance().playEffect("touch-sound.m4a", false);
        // Has to come before saveSharePicture(), which draws whatever is visible at that moment.
        setButtonsVisible(false);
        if (saveSharePicture()) {
            demoClass::Open_Share_Sheet();
        } else {
            // Sharing a picture that is not there would report a failure as success.
            log("share: the share picture \"%s\" could not be saved; the share sheet stays closed", kSharePicture);
        }
        // Reached whether or not the save worked.
        setButtonsVisible(true);
    }

    // A separate test with no share guard: the 0.5 s delay does not hold back play.
    if (play_button->boundingBox().contains(touch_location)) {
        screen::playButtonSound();
        flow::go(flow::ScreenId::HelloWorld, flow::Trigger::Play);
    }
}

void HelloWorld::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }
void HelloWorld::onTouchesEnded(const TouchSet& touches) { storeTouch(touches); }
void HelloWorld::onTouchesCancelled(const TouchSet& touches) { storeTouch(touches); }

// The screen stays: the flow table has no Back row for home.
void HelloWorld::onBackKey() {
    log("Open Web View......");
    demoClass::getInstance();
    log("Back Key Click");
}

void HelloWorld::describe(ScreenState& out) const {
    // Adding a field to HOME_SCREEN_FIELDS is enough to dump it; the two entries below are
    // computed, so they are added by hand.
    SCREEN_DUMP(HOME_SCREEN_FIELDS)
    out.add("share_guard", numberOfRunningActions() > 0);
    out.add("show_more_pending", isScheduled(&HelloWorld::showMore));
}
