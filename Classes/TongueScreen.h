#pragma once
// The tongue treatment screen, one implementation for both patients. The twin
// screens `Tongue_view` (girl) and `Tongue_view_Boy` (boy) are thin classes over
// TongueScreen, each handing it its row of the patient table below.
//
// Three tasks, one tool each, taken from the shelf and dragged over the tongue:
// the cavity remover fades the four cavities, the germs remover the three
// stains, and releasing the mouth freshener ends the screen. Contact is tested
// with an invisible probe that follows the finger at a fixed offset. The fields
// carry the names the `state` dump reports, in their declaration order.

#include <vector>

#include "ScreenState.h"
#include "base/geometry.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

namespace sprout {
class ParticleSystem;
}

namespace tongue {

// Everything in which the girl's tongue screen and the boy's differ.
struct TonguePatient {
    const char* className;          // the screen class, as the state dump names it
    const char* characterPicture;   // the full-window patient with the tongue out
    const char* advertisementLog;   // written by call_advertisement; null: nothing
    sprout::Scene* (*finishedScene)();  // the finished screen releasing the spray opens
};

const TonguePatient& girl();
const TonguePatient& boy();

// Task numbers.
enum Task { kCavityTask = 1, kGermsTask = 2, kFreshenerTask = 3 };
// Tags of the menu items.
enum Tag { kNextTag = 101, kPrevTag = 102, kSettingsTag = 101, kHomeTag = 102, kLevelTag = 103 };

class TongueScreen : public sprout::Layer, public DescribedScreen {
public:
    // Design points of the shelf place every tool rests at, the hint's two
    // places, and the spray puffs over the tongue.
    static constexpr sprout::Vec2 kShelfAt{517.f, 135.f};
    static constexpr sprout::Vec2 kHintInAt{139.f, 317.f};
    static constexpr sprout::Vec2 kHintOutAt{-200.f, 317.f};
    static constexpr sprout::Vec2 kFreshPuffAt{538.f, 401.f};
    // Opacity a cavity loses per move in contact, and a stain.
    static constexpr int kCavityStep = 15;
    static constexpr int kStainStep = 5;

    explicit TongueScreen(const TonguePatient& patient);

    // The creation routine: false only when the base layer cannot start.
    bool init() override;

    // ---- DescribedScreen ----
    const char* screenClass() const override { return patient_.className; }
    void describe(ScreenState& out) const override;

    // ---- touch and keys ----
    void onTouchesBegan(const sprout::TouchSet& touches) override;
    void onTouchesMoved(const sprout::TouchSet& touches) override;
    void onTouchesEnded(const sprout::TouchSet& touches) override;
    void onBackKey() override;

    // ---- menu callbacks ----
    void Next_Prev_Action(sprout::MenuItem* item);
    void menu_selection();
    void level_action();
    void home_action();
    void SoundAction();

    // ---- operations ----
    void Hide_button();
    void Reset_Flag();
    void play_effects();
    void call_advertisement();

    const TonguePatient& patient() const { return patient_; }

    // ---- the fields, in declaration order ----
    unsigned germs_effect_id = 0;
    unsigned spray_effect_id = 0;
    unsigned cavity_effect_id = 0;
    bool play_germs_sound = false;
    bool play_cavity_sound = false;
    float tool_return_time = 0.f;
    int freshner_tool_active = 0;
    int menu_closed = 0;
    int task_number = 0;
    int cavity_tool_active = 0;
    int germs_tool_active = 0;
    sprout::Vec2 touch_location;
    sprout::Size win_size;
    float x_factor = 0.f;
    float y_factor = 0.f;
    sprout::ParticleSystem* spray_particles = nullptr;
    sprout::Sprite* character_sprite = nullptr;
    sprout::Sprite* tool_probe = nullptr;
    sprout::Sprite* shelf_sprite = nullptr;
    sprout::Sprite* cavity_tool_body = nullptr;
    sprout::Sprite* cavity_tool_head = nullptr;
    sprout::Sprite* germs_tool = nullptr;
    sprout::Sprite* freshner_tool = nullptr;
    sprout::Sprite* cavity_tool = nullptr;
    sprout::Sprite* cavities[4] = {};
    sprout::Sprite* blue_stain = nullptr;
    sprout::Sprite* light_blue_stain = nullptr;
    sprout::Sprite* yellow_stain = nullptr;
    sprout::Sprite* hint_sprite = nullptr;
    sprout::Sprite* spray_sprite = nullptr;
    sprout::MenuItemSprite* sound_button = nullptr;
    sprout::MenuItemSprite* level_button = nullptr;
    sprout::MenuItemSprite* home_button = nullptr;
    sprout::MenuItemSprite* settings_button = nullptr;
    sprout::Menu* top_menu = nullptr;
    sprout::MenuItemSprite* next_button = nullptr;
    sprout::MenuItemSprite* prev_button = nullptr;
    sprout::Menu* nav_menu = nullptr;

private:
    float s() const { return (x_factor + y_factor) / 2.f; }
    // A design point in window points.
    sprout::Vec2 at(float x, float y) const { return sprout::Vec2(x_factor * x, y_factor * y); }
    sprout::Vec2 at(sprout::Vec2 p) const { return at(p.x, p.y); }

    void buildLayout();
    void storeTouch(const sprout::TouchSet& touches);
    // Grows the tool of the task just entered from nothing to the uniform scale.
    void growTool(sprout::Sprite* tool);
    void showHint();
    void hideHint();
    void dragCavityTool();
    void dragGermsTool();
    void dragFreshener();
    // A sparkle burst where the probe is, over everything.
    void burstAtProbe();
    // Hides the spray puffs that have finished, so that the thousands a long
    // spray leaves behind are skipped at once when the screen is drawn.
    void hideFinishedPuffs();

    const TonguePatient& patient_;
    // The puffs that may still be showing particles (a few dozen at most).
    std::vector<sprout::ParticleSystem*> live_puffs_;
};

}  // namespace tongue
