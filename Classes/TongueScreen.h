#pragma once
// The tongue treatment screen, one implementation for both patients. The twin
// screens `Tongue_view` (girl) and `Tongue_view_Boy` (boy) are thin classes over
// TongueScreen, each handing it its row of the patient table below.
//
// Three tasks, one tool each, taken from the shelf and dragged over the tongue:
// the cavity remover fades the four cavities, the germs remover the three
// stains, and releasing the mouth freshener ends the screen. Each tool is one
// row of the tool table saying how it is picked up, what a move does and how it
// is released. Contact is tested with an invisible probe that follows the
// finger at a fixed offset. The fields carry the names the `state` dump
// reports, in their declaration order.

#include <vector>

#include "ScreenCommon.h"
#include "ScreenFlow.h"
#include "ScreenState.h"
#include "TaskGuide.h"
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
    flow::ScreenId id;              // the screen class (its name in the state dump and the flow)
    const char* characterPicture;   // the full-window patient with the tongue out
    const char* advertisementLog;   // written by call_advertisement; null: nothing
};

const TonguePatient& girl();
const TonguePatient& boy();

// Task numbers.
enum Task { kCavityTask = 1, kGermsTask = 2, kFreshenerTask = 3 };
// Tags of the menu items.
enum Tag { kNextTag = 101, kPrevTag = 102, kSettingsTag = 101, kHomeTag = 102, kLevelTag = 103 };

// The fields, in declaration order: they are the members and the state dump.
#define TONGUE_SCREEN_FIELDS(F, C)                 \
    F(unsigned, germs_effect_id)                   \
    F(unsigned, spray_effect_id)                   \
    F(unsigned, cavity_effect_id)                  \
    F(bool, play_germs_sound)                      \
    F(bool, play_cavity_sound)                     \
    F(float, tool_return_time)                     \
    F(int, freshner_tool_active)                   \
    F(int, menu_closed)                            \
    F(int, task_number)                            \
    F(int, cavity_tool_active)                     \
    F(int, germs_tool_active)                      \
    SCREEN_TOUCH_FIELDS(F, C)                      \
    SCREEN_FACTOR_FIELDS(F, C)                     \
    F(sprout::ParticleSystem*, spray_particles)    \
    F(sprout::Sprite*, character_sprite)           \
    F(sprout::Sprite*, tool_probe)                 \
    F(sprout::Sprite*, shelf_sprite)               \
    F(sprout::Sprite*, cavity_tool_body)           \
    F(sprout::Sprite*, cavity_tool_head)           \
    F(sprout::Sprite*, germs_tool)                 \
    F(sprout::Sprite*, freshner_tool)              \
    F(sprout::Sprite*, cavity_tool)                \
    F(FourSprites, cavities)                       \
    F(sprout::Sprite*, blue_stain)                 \
    F(sprout::Sprite*, light_blue_stain)           \
    F(sprout::Sprite*, yellow_stain)               \
    F(sprout::Sprite*, hint_sprite)                \
    F(sprout::Sprite*, spray_sprite)               \
    TREATMENT_MENU_FIELDS(F, C)
using FourSprites = Nodes<sprout::Sprite, 4>;

class TongueScreen : public sprout::Layer, public DescribedScreen, public guide::Guided {
public:
    using Patient = TonguePatient;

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
    const char* screenClass() const override { return flow::nameOf(patient_.id); }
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
    // The wordless hint, the done cue and the task markers.
    const guide::TaskGuide& taskGuide() const { return *guide_; }
    // The current task as the guide sees it: its tool, what it still has to treat.
    guide::Now guideNow() const override;

    // ---- the fields ----
    SCREEN_FIELDS(TONGUE_SCREEN_FIELDS)

private:
    float s() const { return (x_factor + y_factor) / 2.f; }
    // A design point in window points.
    sprout::Vec2 at(float x, float y) const { return sprout::Vec2(x_factor * x, y_factor * y); }
    sprout::Vec2 at(sprout::Vec2 p) const { return at(p.x, p.y); }

    // One tool: the sprite a touch picks it up from, its flag (held at 1), and
    // what picking it up, a move and the release do. `letGo` undoes what holding
    // it changed when a task change takes it from the hand (null: nothing).
    struct Tool {
        sprout::Sprite* TongueScreen::*sprite;
        int TongueScreen::*flag;
        void (TongueScreen::*pickUp)();
        void (TongueScreen::*move)();
        void (TongueScreen::*release)();
        void (TongueScreen::*letGo)();
    };
    static const Tool kTools[3];

    void buildLayout();
    void takeCavityTool();
    void takeGermsTool();
    void takeFreshener();
    void dropCavityTool();
    void dropGermsTool();
    void dropFreshener();
    void letGoCavityTool();
    void letGoGermsTool();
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

    // The guide: built last, told of every touch and of every treatment.
    void buildGuide();
    // What is left of each task: the first target that still needs its tool.
    void cavitiesLeft(guide::Now& now) const;
    void stainsLeft(guide::Now& now) const;
    void sprayLeft(guide::Now& now) const;
    struct GuideRow {
        sprout::Sprite* TongueScreen::*tool;
        void (TongueScreen::*left)(guide::Now& now) const;
    };
    static const GuideRow kGuideRows[3];

    const TonguePatient& patient_;
    guide::TaskGuide* guide_ = nullptr;
    // The freshener has puffed over the tongue: the last task is done.
    bool freshened_ = false;
    // The puffs that may still be showing particles (a few dozen at most).
    std::vector<sprout::ParticleSystem*> live_puffs_;
};

}  // namespace tongue
