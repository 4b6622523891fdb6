#include "TongueScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenCommon.h"
#include "SoundState.h"
#include "actions/action.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "render/particle_system.h"

using namespace sprout;

namespace tongue {

// ---- the patient table ----

const TonguePatient& girl() {
    static const TonguePatient p{flow::ScreenId::Tongue_view, "tongue_cleaner_view_girl_character.png", nullptr};
    return p;
}

const TonguePatient& boy() {
    static const TonguePatient p{flow::ScreenId::Tongue_view_Boy, "boy_tongue_view_character.png",
                                 "ADVERTISEMENT LOAD......."};
    return p;
}

namespace {

constexpr const char* kHintPictures[] = {"REMOVE_TONGUE_CAVITY.png", "TONGUE_GERMS_REMOVER.png", "MOUTH_FRESHNER.png"};
const char* hintFor(int task) { return kHintPictures[std::clamp(task, 1, 3) - 1]; }

// Where the drop-down's sound, home and level items stand when it is open, and
// where they wait when it is closed.
constexpr Vec2 kDropDownOpen[3] = {{-400.f, -10.f}, {-400.f, 80.f}, {-400.f, -130.f}};
constexpr Vec2 kDropDownClosed{-400.f, 200.f};
constexpr Vec2 kParkedItem{-40000.f, 200.f};

// The four tongue cavities, by index 1 to 4.
struct CavityRow {
    const char* picture;
    Vec2 at;
};
constexpr CavityRow kCavities[4] = {{"tongue_cavity1.png", {449.f, 366.f}},
                                    {"tongue_cavity2.png", {497.f, 376.f}},
                                    {"tongue_cavity2.png", {596.f, 360.f}},
                                    {"tongue_cavity1.png", {539.f, 341.f}}};

// A stain wiggles between its two pictures for as long as it lives.
struct StainRow {
    const char* first;
    const char* second;
    Vec2 at;
};
constexpr StainRow kBlueStain{"tongue_blue1.png", "tongue_blue2.png", {558.f, 402.f}};
constexpr StainRow kLightBlueStain{"tongue_light_blue1.png", "tongue_light_blue2.png", {439.f, 428.f}};
constexpr StainRow kYellowStain{"tongue_yellow1.png", "tongue_yellow2.png", {502.f, 314.f}};

constexpr const char* kGermsToolPicture = "germs_remover_btn1.png";
constexpr const char* kGermsToolFrames[] = {"germs_remover_btn1.png", "germs_remover_btn2.png", "germs_remover_btn1.png",
                                            "germs_remover_btn2.png", "germs_remover_btn1.png", "germs_remover_btn2.png",
                                            "germs_remover_btn1.png"};

Animation* frames(std::initializer_list<const char*> files, float delay) {
    return Animation::create(std::vector<std::string>(files.begin(), files.end()), delay);
}

// Parked nodes and removed targets: out of the window, out of every hit test.
constexpr Vec2 kCavityGone{100000.f, 10000.f};
constexpr Vec2 kStainGone{10000.f, 10000.f};

}  // namespace

TongueScreen::TongueScreen(const TonguePatient& patient) : patient_(patient) { live_puffs_.reserve(64); }

bool TongueScreen::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    menu_closed = 1;
    task_number = kCavityTask;
    setTouchEnabled(true);

    win_size = Director::instance().getWinSize();
    const screen::Factors f = screen::factorsFor(win_size);
    x_factor = f.fx;
    y_factor = f.fy;

    buildLayout();
    buildGuide();

    call_advertisement();
    demoClass::QEVPromotion_ShowHomeScreenPopup(false);
    return true;
}

void TongueScreen::buildLayout() {
    const float fx = x_factor, fy = y_factor;

    character_sprite = Sprite::create(patient_.characterPicture);
    character_sprite->setPosition(win_size.width / 2.f, win_size.height / 2.f);
    character_sprite->setScale(fx, fy);
    addChild(character_sprite, 0);

    // The top-left menu: only the level button is ever on screen; the others
    // wait far off to the left (and the sound and home items are hidden too).
    sound_button = screen::makeSoundButton(screen::Factors{fx, fy}, [this](MenuItem*) { SoundAction(); });
    sound_button->setPosition(at(kParkedItem));
    sound_button->setVisible(false);
    sound_button->setEnabled(false);

    settings_button = MenuItemSprite::create("setting.png", "setting.png", [this](MenuItem*) { menu_selection(); });
    settings_button->setScale(fx, fy);
    settings_button->setPosition(at(kParkedItem));
    settings_button->setTag(kSettingsTag);

    home_button = MenuItemSprite::create("HOME.png", "HOME.png", [this](MenuItem*) { home_action(); });
    home_button->setScale(fx, fy);
    home_button->setPosition(at(kParkedItem));
    home_button->setTag(kHomeTag);
    home_button->setVisible(false);
    home_button->setEnabled(false);

    level_button = MenuItemSprite::create("MENU.png", "MENU.png", [this](MenuItem*) { level_action(); });
    level_button->setScale(fx, fy);
    level_button->setPosition(at(kDropDownClosed));
    level_button->setTag(kLevelTag);

    // Left at the window centre, where a menu stands until it is placed.
    top_menu = Menu::create({home_button, level_button, sound_button, settings_button});
    addChild(top_menu, 10);
    sound::applyTo(sound_button);

    shelf_sprite = Sprite::create("shelf.png");
    shelf_sprite->setPosition(at(531.f, 129.f));
    shelf_sprite->setScale(fx, fy);
    addChild(shelf_sprite, 0);

    auto navigate = [this](MenuItem* item) { Next_Prev_Action(item); };
    next_button = MenuItemSprite::create("NEXT.png", "NEXT.png", navigate);
    next_button->setScale(s());
    next_button->setTag(kNextTag);
    prev_button = MenuItemSprite::create("PRE.png", "PRE.png", navigate);
    prev_button->setScale(s());
    prev_button->setTag(kPrevTag);
    prev_button->setEnabled(false);
    prev_button->setOpacity(100);
    nav_menu = Menu::create({prev_button, next_button});
    nav_menu->alignItemsHorizontallyWithPadding(fx * 700.f);
    nav_menu->setPosition(at(530.f, 130.f));
    addChild(nav_menu, 0);

    for (int i = 0; i < 4; ++i) {
        cavities[i] = Sprite::create(kCavities[i].picture);
        cavities[i]->setPosition(at(kCavities[i].at));
        cavities[i]->setScale(fx, fy);
        addChild(cavities[i], 0);
    }

    auto stain = [&](const StainRow& row) {
        Sprite* sprite = Sprite::create(row.first);
        sprite->setPosition(at(row.at));
        sprite->setScale(fx, fy);
        addChild(sprite, 0);
        sprite->runAction(RepeatForever::create(Animate::create(frames({row.first, row.second}, 0.5f))));
        return sprite;
    };
    blue_stain = stain(kBlueStain);
    light_blue_stain = stain(kLightBlueStain);
    yellow_stain = stain(kYellowStain);

    tool_probe = Sprite::create("black_dot4.png");
    tool_probe->setPosition(at(517.f, -600.f));
    tool_probe->setScale(fx, fy);
    tool_probe->setVisible(false);
    addChild(tool_probe, 0);

    cavity_tool_head = Sprite::create("cavity_remover_btn_tongue2.png");
    cavity_tool_head->setPosition(at(kShelfAt));
    cavity_tool_head->setScale(s());
    cavity_tool_head->setVisible(false);
    addChild(cavity_tool_head, 0);

    cavity_tool_body = Sprite::create("cavity_remover_btn_tongue1.png");
    cavity_tool_body->setPosition(at(kShelfAt));
    cavity_tool_body->setScale(fx, fy);
    cavity_tool_body->setVisible(false);
    addChild(cavity_tool_body, 0);

    cavity_tool = Sprite::create("cavity_remover_btn_tongue.png");
    cavity_tool->setPosition(at(kShelfAt));
    cavity_tool->setScale(fx, fy);
    addChild(cavity_tool, 0);

    germs_tool = Sprite::create(kGermsToolPicture);
    germs_tool->setPosition(at(kShelfAt));
    germs_tool->setScale(0.f);
    addChild(germs_tool, 0);

    spray_sprite = Sprite::create("spray1.png");
    spray_sprite->setPosition(at(517000.f, 135000.f));
    spray_sprite->setScale(fx, fy);
    addChild(spray_sprite, 2);
    spray_sprite->runAction(RepeatForever::create(
        Sequence::create(Animate::create(frames({"spray1.png", "spray2.png", "spray3.png"}, 0.1f)),
                         DelayTime::create(0.1f))));

    freshner_tool = Sprite::create("mouth_freshner_tongue.png");
    freshner_tool->setPosition(at(kShelfAt));
    freshner_tool->setScale(0.f);
    addChild(freshner_tool, 2);

    spray_particles = ParticleSystem::create("drug_spray_particle.plist");
    spray_particles->setPosition(10000.f, 10000.f);
    spray_particles->setScale(fx, fy);
    addChild(spray_particles, 100);

    hint_sprite = Sprite::create(hintFor(kCavityTask));
    hint_sprite->setPosition(at(kHintOutAt));
    hint_sprite->setScale(fx, fy);
    addChild(hint_sprite, 0);
}

void TongueScreen::call_advertisement() {
    if (patient_.advertisementLog) log("%s", patient_.advertisementLog);
}

// ---- task sequence and navigation ----

void TongueScreen::growTool(Sprite* tool) { tool->runAction(EaseInOut::create(ScaleTo::create(1.0f, s()), 1.0f)); }

void TongueScreen::Next_Prev_Action(MenuItem* item) {
    if (menu_closed == 0) menu_selection();
    // A tool that another finger holds is let go of with its flag, as its
    // release would: its loop stops, the task title slides out, the cavity
    // remover shows on the shelf again with its head no longer spinning, the
    // germs remover turns back.
    bool holding = false;
    for (const Tool& tool : kTools) holding = holding || (tool.letGo && this->*tool.flag == 1);
    if (holding) {
        AudioEngine::instance().stopAllEffects();
        hideHint();
    }
    for (const Tool& tool : kTools)
        if (tool.letGo && this->*tool.flag == 1) (this->*tool.letGo)();
    Reset_Flag();
    if (!item) return;
    const int tag = item->getTag();
    if (tag != kNextTag && tag != kPrevTag) return;
    item->runAction(screen::pressWobble(s()));

    if (tag == kNextTag && task_number == kCavityTask) {
        hint_sprite->setTexture(hintFor(kGermsTask));
        prev_button->setEnabled(true);
        prev_button->setOpacity(255);
        task_number = kGermsTask;
        Hide_button();
        germs_tool->stopAllActions();
        cavity_tool->setScale(0.f);
        cavity_tool_body->setVisible(false);
        cavity_tool_head->setVisible(false);
        growTool(germs_tool);
    } else if (tag == kNextTag && task_number == kGermsTask) {
        hint_sprite->setTexture(hintFor(kFreshenerTask));
        task_number = kFreshenerTask;
        Hide_button();
        freshner_tool->stopAllActions();
        germs_tool->setScale(0.f);
        growTool(freshner_tool);
        // The last task has no way back: the level button and the navigation go
        // for good; only the freshener and the back key leave the screen.
        top_menu->setVisible(false);
        top_menu->setEnabled(false);
        nav_menu->setEnabled(false);
        nav_menu->setVisible(false);
    } else if (tag == kPrevTag && task_number == kGermsTask) {
        hint_sprite->setTexture(hintFor(kCavityTask));
        task_number = kCavityTask;
        Hide_button();
        germs_tool->setScale(0.f);
        cavity_tool->stopAllActions();
        growTool(cavity_tool);
        prev_button->setEnabled(false);
        prev_button->setOpacity(100);
    }
}

void TongueScreen::Hide_button() {
    for (Sprite* tool : {cavity_tool_body, cavity_tool, germs_tool, freshner_tool}) {
        tool->stopAllActions();
        tool->setPosition(at(kShelfAt));
    }
}

void TongueScreen::Reset_Flag() {
    cavity_tool_active = 0;
    germs_tool_active = 0;
}

void TongueScreen::menu_selection() {
    screen::toggleDropDown({settings_button, {sound_button, home_button, level_button}}, kDropDownOpen,
                           screen::Factors{x_factor, y_factor}, menu_closed);
}

// A tool another finger still holds goes with the screen, and so does its loop.
void TongueScreen::level_action() { screen::leave(patient_.id, flow::Trigger::Level, true); }

void TongueScreen::home_action() { screen::leave(patient_.id, flow::Trigger::Home, true); }

void TongueScreen::SoundAction() { sound::toggle(sound_button, screen::pressDip(s())); }

void TongueScreen::onBackKey() { screen::leave(patient_.id, flow::Trigger::Back, false); }

// ---- the tools ----

void TongueScreen::storeTouch(const TouchSet& touches) {
    if (!touches.empty()) touch_location = screen::touchPoint(touches);
}

void TongueScreen::showHint() {
    hint_sprite->stopAllActions();
    hint_sprite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, s()), ScaleTo::create(0.5f, screen::scaled(1.1, s())))));
    hint_sprite->runAction(MoveTo::create(0.5f, at(kHintInAt)));
}

void TongueScreen::hideHint() {
    hint_sprite->stopAllActions();
    hint_sprite->runAction(MoveTo::create(0.5f, at(kHintOutAt)));
}

// In the order a touch tests them: a touch that begins picks up every tool it
// lands on; a move drives the first tool held and a touch end releases it.
const TongueScreen::Tool TongueScreen::kTools[3] = {
    {&TongueScreen::cavity_tool, &TongueScreen::cavity_tool_active, &TongueScreen::takeCavityTool,
     &TongueScreen::dragCavityTool, &TongueScreen::dropCavityTool, &TongueScreen::letGoCavityTool},
    {&TongueScreen::germs_tool, &TongueScreen::germs_tool_active, &TongueScreen::takeGermsTool,
     &TongueScreen::dragGermsTool, &TongueScreen::dropGermsTool, &TongueScreen::letGoGermsTool},
    {&TongueScreen::freshner_tool, &TongueScreen::freshner_tool_active, &TongueScreen::takeFreshener,
     &TongueScreen::dragFreshener, &TongueScreen::dropFreshener, nullptr},
};

void TongueScreen::onTouchesBegan(const TouchSet& touches) {
    guide_->touched();
    if (touches.empty()) return;
    storeTouch(touches);
    for (const Tool& tool : kTools)
        if ((this->*tool.sprite)->boundingBox().contains(touch_location)) (this->*tool.pickUp)();
}

void TongueScreen::onTouchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    storeTouch(touches);
    for (const Tool& tool : kTools) {
        if (this->*tool.flag != 1) continue;
        (this->*tool.move)();
        break;
    }
    // The done cue comes with the very move that treated the last target.
    guide_->check(guideNow());
}

void TongueScreen::onTouchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    storeTouch(touches);
    tool_return_time = touch_location.y < y_factor * 300.f ? 0.5f : 1.0f;
    for (const Tool& tool : kTools) {
        if (this->*tool.flag != 1) continue;
        AudioEngine::instance().stopAllEffects();
        hideHint();
        (this->*tool.release)();
        return;
    }
}

void TongueScreen::takeCavityTool() {
    play_cavity_sound = true;
    showHint();
    cavity_tool_active = 1;
    cavity_tool_body->setRotation(-90.f);
}

void TongueScreen::takeGermsTool() {
    play_germs_sound = true;
    showHint();
    germs_tool_active = 1;
    germs_tool->setRotation(-90.f);
    germs_tool->runAction(RepeatForever::create(Animate::create(Animation::create(
        std::vector<std::string>(std::begin(kGermsToolFrames), std::end(kGermsToolFrames)), 0.1f))));
}

void TongueScreen::takeFreshener() {
    freshner_tool->setScale(s());
    spray_effect_id = AudioEngine::instance().playEffect("SPRAY SOUND.mp3", true);
    showHint();
    freshner_tool_active = 1;
}

// Shown on the shelf again, its head no longer spinning.
void TongueScreen::letGoCavityTool() {
    cavity_tool->setVisible(true);
    cavity_tool_body->setVisible(false);
    cavity_tool_head->setVisible(false);
    cavity_tool_head->stopAllActions();
}

void TongueScreen::letGoGermsTool() {
    germs_tool->setTexture(kGermsToolPicture);
    germs_tool->setRotation(0.f);
}

void TongueScreen::dropCavityTool() {
    letGoCavityTool();
    cavity_tool->stopAllActions();
    cavity_tool_active = 0;
    cavity_tool->runAction(MoveTo::create(tool_return_time, at(kShelfAt)));
}

void TongueScreen::dropGermsTool() {
    germs_tool->stopAllActions();
    germs_tool->setTexture(kGermsToolPicture);
    germs_tool_active = 0;
    germs_tool->runAction(MoveTo::create(tool_return_time, at(kShelfAt)));
    germs_tool->setRotation(0.f);
}

void TongueScreen::dropFreshener() {
    freshner_tool->stopAllActions();
    freshner_tool_active = 0;
    freshner_tool->runAction(MoveTo::create(tool_return_time, at(kShelfAt)));
    flow::go(patient_.id, flow::Trigger::TreatmentEnd);
}

void TongueScreen::play_effects() {
    AudioEngine& audio = AudioEngine::instance();
    if (play_cavity_sound) {
        cavity_effect_id = audio.playEffect("cavity sound for tongue.mp3", true);
        play_cavity_sound = false;
    } else if (play_germs_sound) {
        play_germs_sound = false;
        germs_effect_id = audio.playEffect("GERMS REMOVER FOR TONGUE.mp3", true);
    }
}

void TongueScreen::burstAtProbe() {
    ParticleSystem* stars = ParticleSystem::create("cavity_star.plist");
    stars->setPosition(tool_probe->getPosition());
    stars->setScale(x_factor, y_factor);
    addChild(stars, 100);
}

void TongueScreen::dragCavityTool() {
    AudioEngine& audio = AudioEngine::instance();
    cavity_tool_body->setVisible(true);
    cavity_tool_head->setVisible(true);
    cavity_tool->setVisible(false);
    cavity_tool->setPosition(touch_location);
    cavity_tool_body->setPosition(touch_location);
    cavity_tool_head->setPosition(touch_location.x, touch_location.y + y_factor * 110.f);
    tool_probe->setPosition(touch_location.x, touch_location.y + y_factor * 120.f);

    // One more spin on top of those already running: the head whirls faster
    // the longer the drag goes on, until the release stops them all.
    cavity_tool_head->runAction(RepeatForever::create(RotateBy::create(0.0001f, 10.f)));

    for (Sprite* cavity : cavities) {
        if (!tool_probe->boundingBox().intersects(cavity->boundingBox())) {
            audio.pauseEffect(cavity_effect_id);
            continue;
        }
        play_effects();
        audio.resumeAllEffects();
        if (cavity->getOpacity() != 0) {
            cavity->setOpacity(static_cast<std::uint8_t>(std::max(0, cavity->getOpacity() - kCavityStep)));
            return;
        }
        audio.pauseEffect(cavity_effect_id);
        cavity->setPosition(kCavityGone);
        cavity->setOpacity(0);
        burstAtProbe();
    }
}

void TongueScreen::dragGermsTool() {
    AudioEngine& audio = AudioEngine::instance();
    germs_tool->setPosition(touch_location);
    tool_probe->setPosition(touch_location.x - x_factor * 10.f, touch_location.y + y_factor * 160.f);

    Sprite* stain = nullptr;
    for (Sprite* candidate : {blue_stain, light_blue_stain, yellow_stain}) {
        if (tool_probe->boundingBox().intersects(candidate->boundingBox())) {
            stain = candidate;
            break;
        }
    }
    if (!stain) {
        audio.pauseEffect(germs_effect_id);
        return;
    }
    play_effects();
    audio.resumeAllEffects();
    if (stain->getOpacity() != 0) {
        stain->setOpacity(static_cast<std::uint8_t>(std::max(0, stain->getOpacity() - kStainStep)));
        return;
    }
    audio.playEffect("GERMS_KILLING_FOR_DENT.mp3", false);
    stain->setOpacity(0);
    stain->setPosition(kStainGone);
    burstAtProbe();
}

void TongueScreen::hideFinishedPuffs() {
    for (std::size_t i = 0; i < live_puffs_.size();) {
        if (live_puffs_[i]->isFinished()) {
            live_puffs_[i]->setVisible(false);
            live_puffs_[i] = live_puffs_.back();
            live_puffs_.pop_back();
        } else {
            ++i;
        }
    }
}

void TongueScreen::dragFreshener() {
    freshner_tool->setPosition(touch_location);
    spray_sprite->setPosition(touch_location.x + x_factor * 75.f, touch_location.y + y_factor * 110.f);
    // One puff per move, each left in the screen when it is over: a finished
    // system stops updating and draws nothing, and once hidden it is skipped
    // without a look at its transform.
    hideFinishedPuffs();
    freshened_ = true;
    ParticleSystem* puff = ParticleSystem::create("fresh_part.plist");
    puff->setPosition(at(kFreshPuffAt));
    puff->setScale(x_factor, y_factor);
    addChild(puff, 1);
    live_puffs_.push_back(puff);
}

// ---- the guide ----

namespace {

// The markers along the shelf's front edge, centred under the tray, over the
// shelf and over the lower ends of the tools resting on it (z 0 and 2), so the
// whole row always shows; the hand over them, under the sparkles (z 100).
constexpr Vec2 kFirstMarker{467.f, 31.f};
constexpr float kMarkerStep = 64.f;
constexpr int kMarkerZ = 2;
constexpr int kGuideZ = 3;
// Where the freshener's puffs bloom, as a target for the hand.
constexpr float kPuffSide = 40.f;

}  // namespace

// Task by task, what "done" means: each row's tool, and what is left for it
// (the first target, or nothing once the task is done).
const TongueScreen::GuideRow TongueScreen::kGuideRows[3] = {
    {&TongueScreen::cavity_tool, &TongueScreen::cavitiesLeft},
    {&TongueScreen::germs_tool, &TongueScreen::stainsLeft},
    {&TongueScreen::freshner_tool, &TongueScreen::sprayLeft},
};

// Every cavity removed (a removed one is sent far away).
void TongueScreen::cavitiesLeft(guide::Now& now) const {
    for (Sprite* cavity : cavities)
        if (cavity->getPosition() != kCavityGone) return now.leftAt(cavity);
}

// Every stain removed.
void TongueScreen::stainsLeft(guide::Now& now) const {
    for (Sprite* stain : {blue_stain, light_blue_stain, yellow_stain})
        if (stain->getPosition() != kStainGone) return now.leftAt(stain);
}

// The mouth freshened: the spray has puffed over the tongue.
void TongueScreen::sprayLeft(guide::Now& now) const {
    if (freshened_) return;
    const Vec2 puff = at(kFreshPuffAt);
    now.left = true;
    now.target = Rect(puff.x - kPuffSide * x_factor / 2.f, puff.y - kPuffSide * y_factor / 2.f,
                      kPuffSide * x_factor, kPuffSide * y_factor);
}

guide::Now TongueScreen::guideNow() const {
    guide::Now now;
    if (task_number < kCavityTask || task_number > kFreshenerTask) return now;
    const GuideRow& row = kGuideRows[task_number - 1];
    now.task = task_number;
    now.tool = this->*row.tool;
    (this->*row.left)(now);
    // The last task has no arrow on: releasing the spray ends the screen.
    if (task_number < kFreshenerTask) now.goOn = next_button;
    return now;
}

void TongueScreen::buildGuide() {
    const guide::Layout layout{3, shelf_sprite, kFirstMarker, kMarkerStep, kMarkerZ, kGuideZ};
    guide_ = guide::TaskGuide::create(this, *this, layout, screen::Factors{x_factor, y_factor});
}

// ---- state ----

void TongueScreen::describe(ScreenState& out) const { SCREEN_DUMP(TONGUE_SCREEN_FIELDS); }

}  // namespace tongue
