#pragma once
// The teeth treatment screen, one implementation for both patients. The twin
// screens `Dent_View` (girl) and `Dent_View_Boy` (boy) are thin classes over
// TeethScreen, each handing it its patient's row (TeethPatients.h).
//
// Nine tasks, each played by dragging one tool from the shelf over the mouth:
// drill, brush, shower, germ remover, pliers (with the tooth panel), black-dot
// and red-dot removers, water remover, braces. Each tool is one row of the tool
// table (TeethTools.cpp) saying how it is picked up, what a move does and how it
// is released; the touch handlers walk the rows. The fields carry the names the
// rest of the game (and the `state` dump) knows them by, in their order.

#include <string>
#include <vector>

#include "ScreenCommon.h"
#include "ScreenState.h"
#include "TaskGuide.h"
#include "TeethPatients.h"
#include "base/ref.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

namespace sprout {
class Animation;
class ParticleSystem;
class RenderTexture;
class Texture2D;
}  // namespace sprout

namespace teeth {

// Field types the list below names in one word.
using SpriteList = std::vector<sprout::Sprite*>;
using SixSprites = Nodes<sprout::Sprite, 6>;
using ThreeSprites = Nodes<sprout::Sprite, 3>;
using SixItems = Nodes<sprout::MenuItemSprite, 6>;
using SixMenus = Nodes<sprout::Menu, 6>;

// The fields, in declaration order: they are the members and the state dump.
// `pliers_locked` and `white_teeth` are the boy's alone.
#define TEETH_SCREEN_FIELDS(F, C)                                                        \
    F(bool, effects_resumed)                                                             \
    C(int, pliers_locked, patient_.locksPliers)                                          \
    F(unsigned, cavity_effect_id)                                                        \
    F(unsigned, brush_effect_id)                                                         \
    F(unsigned, shower_effect_id)                                                        \
    F(unsigned, germs_effect_id)                                                         \
    F(unsigned, germ_kill_effect_id)                                                     \
    F(unsigned, black_dot_effect_id)                                                     \
    F(unsigned, red_dot_effect_id)                                                       \
    F(unsigned, water_remover_effect_id)                                                 \
    F(bool, play_brush_sound)                                                            \
    F(bool, play_cavity_sound)                                                           \
    F(bool, play_shower_sound)                                                           \
    F(bool, play_germs_sound)                                                            \
    F(bool, play_black_dot_sound)                                                        \
    F(bool, play_red_dot_sound)                                                          \
    F(int, black_tooth1_replaced)                                                        \
    F(int, black_tooth2_replaced)                                                        \
    F(int, black_tooth3_replaced)                                                        \
    F(int, teeth_done)                                                                   \
    F(int, braces_progress)                                                              \
    F(int, menu_closed)                                                                  \
    F(int, task_number)                                                                  \
    F(int, brush_active)                                                                 \
    F(int, shower_state)                                                                 \
    F(int, cavity_tool_active)                                                           \
    F(int, germs_tool_active)                                                            \
    F(int, blue_germ_tooth)                                                              \
    F(int, green_germ_tooth)                                                             \
    F(int, purple_germ_tooth)                                                            \
    F(int, black_dot_tool_active)                                                        \
    F(int, black_dot1_tooth)                                                             \
    F(int, black_dot3_tooth)                                                             \
    F(int, black_dot5_tooth)                                                             \
    F(int, red_dot1_tooth)                                                               \
    F(int, red_dot3_tooth)                                                               \
    F(int, red_dot2_tooth)                                                               \
    F(int, red_dot4_tooth)                                                               \
    F(int, red_dot_tool_active)                                                          \
    F(int, black_dent_tool_active)                                                       \
    F(int, black_teeth_variant)                                                          \
    F(int, replaced_tooth_number)                                                        \
    F(int, water_remover_state)                                                          \
    F(int, braces_state)                                                                 \
    SCREEN_TOUCH_FIELDS(F, C)                                                            \
    F(float, tool_return_time)                                                           \
    SCREEN_FACTOR_FIELDS(F, C)                                                           \
    F(sprout::ParticleSystem*, shower_particles)                                         \
    F(sprout::RenderTexture*, paint_texture)                                             \
    F(sprout::Sprite*, paint_brush)                                                      \
    F(sprout::Sprite*, mouth_sprite)                                                     \
    F(sprout::Sprite*, lips2_sprite)                                                     \
    F(sprout::Sprite*, lips3_sprite)                                                     \
    F(sprout::Sprite*, lips4_sprite)                                                     \
    F(SpriteList, teeth)                                                                 \
    C(SpriteList, white_teeth, patient_.whiteTeethAt.count > 0)                          \
    F(sprout::Sprite*, shelf_sprite)                                                     \
    F(sprout::Sprite*, brush_tool)                                                       \
    F(sprout::Sprite*, shower_tool)                                                      \
    F(sprout::Sprite*, cavity_tool)                                                      \
    F(sprout::Sprite*, germs_tool)                                                       \
    F(sprout::Sprite*, black_dent_tool)                                                  \
    F(sprout::Sprite*, black_dot_tool)                                                   \
    F(sprout::Sprite*, red_dot_tool)                                                     \
    F(sprout::Sprite*, water_remover_tool)                                               \
    F(sprout::Sprite*, braces_upper_tool)                                                \
    F(sprout::Sprite*, braces_lower_tool)                                                \
    F(sprout::Sprite*, brush_in_hand)                                                    \
    F(sprout::Sprite*, black_dent_tool_anim)                                             \
    F(SixSprites, cavities)                                                              \
    F(sprout::Sprite*, blue_germ)                                                        \
    F(sprout::Sprite*, green_germ)                                                       \
    F(sprout::Sprite*, purple_germ)                                                      \
    F(sprout::Sprite*, blue_plop)                                                        \
    F(sprout::Sprite*, green_plop)                                                       \
    F(sprout::Sprite*, purple_plop)                                                      \
    F(sprout::Sprite*, black_dot1)                                                       \
    F(sprout::Sprite*, black_dot3)                                                       \
    F(sprout::Sprite*, black_dot5)                                                       \
    F(ThreeSprites, black_teeth)                                                        \
    F(sprout::Sprite*, red_dot1)                                                         \
    F(sprout::Sprite*, red_dot3)                                                         \
    F(sprout::Sprite*, red_dot2)                                                         \
    F(sprout::Sprite*, red_dot4)                                                         \
    F(SpriteList, bubbles)                                                               \
    F(sprout::Sprite*, next_view_button)                                                 \
    F(sprout::Sprite*, tool_probe)                                                       \
    F(sprout::Sprite*, black_tooth1_probe)                                               \
    F(sprout::Sprite*, black_tooth3_probe)                                               \
    F(sprout::Sprite*, black_tooth2_probe)                                               \
    F(SixSprites, cavity_pieces)                                                         \
    F(sprout::Sprite*, water_sprite)                                                     \
    F(sprout::Vec2, drag_offset)                                                         \
    F(sprout::Vec2, drag_position)                                                       \
    F(sprout::Vec2, move_location)                                                       \
    F(sprout::Vec2, touch_start)                                                         \
    F(int, water_frame)                                                                  \
    F(sprout::Sprite*, hint_sprite)                                                      \
    F(int, cavity_variant)                                                               \
    TREATMENT_MENU_FIELDS(F, C)                                                          \
    F(sprout::MenuItemSprite*, panel_background_item)                                    \
    F(sprout::MenuItemSprite*, side_view_item)                                           \
    F(sprout::MenuItemSprite*, panel_close_item)                                         \
    F(sprout::Menu*, panel_background_menu)                                              \
    F(sprout::Menu*, side_view_menu)                                                     \
    F(sprout::Menu*, panel_close_menu)                                                   \
    F(SixItems, thumbnail_items)                                                        \
    F(SixMenus, thumbnail_menus)                                                          \
    F(int, next_thumbnail_tag)

class TeethScreen : public sprout::Layer, public DescribedScreen, public guide::Guided {
public:
    using Patient = teeth::Patient;
    // The water rises and sinks only over these teeth (numbers 1..16).
    static constexpr int kWaterTeeth = 16;
    static constexpr int kWaterFrames = 11;

    explicit TeethScreen(const Patient& patient);
    ~TeethScreen() override;

    // The creation routine: false only when the base layer cannot start.
    bool init() override;

    const Patient& patient() const { return patient_; }
    // The wordless hint, the done cue and the task markers (TeethGuide.cpp).
    const guide::TaskGuide& taskGuide() const { return *guide_; }
    // The current task as the guide sees it: its tool, what it still has to treat.
    guide::Now guideNow() const override;

    // ---- DescribedScreen ----
    const char* screenClass() const override { return flow::nameOf(patient_.id); }
    void describe(ScreenState& out) const override;

    // ---- touch and keys ----
    void onTouchesBegan(const sprout::TouchSet& touches) override;
    void onTouchesMoved(const sprout::TouchSet& touches) override;
    void onTouchesEnded(const sprout::TouchSet& touches) override;
    void onBackKey() override;

    // ---- the task sequence and the top-left menu ----
    void Next_Prev_Action(sprout::MenuItem* item);
    void Hide_button();
    void menu_selection();
    void level_action();
    void home_action();
    void SoundAction();

    // ---- the tooth panel ----
    void display_TeethPanel();
    void display_teeth();
    void select_teeth(sprout::MenuItem* item);
    void close_teethPanel();

    // ---- timed callbacks ----
    void close_wait(float dt);
    void wait(float dt);
    void water_anim_start(float dt);
    void suck_water(float dt);
    void germ_plop_hide(float dt);
    void dot_remove(float dt);
    void red_remove(float dt);

    // ---- state helpers ----
    void play_effects();
    void Reset_Flag();
    void reset();

    // ---- the fields ----
    SCREEN_FIELDS(TEETH_SCREEN_FIELDS)

private:
    // One tool: the shelf sprite a touch picks it up from, the flag that says it
    // is held (held while the flag has one of two values), and what picking it
    // up, a move and the release do. `letGo` undoes what holding it changed when
    // a task change takes it from the hand (null: the flag alone).
    struct Tool {
        sprout::Sprite* TeethScreen::*sprite;
        int TeethScreen::*flag;
        int heldA, heldB;
        bool (TeethScreen::*ready)() const;  // null: always ready
        void (TeethScreen::*pickUp)();
        void (TeethScreen::*move)(const sprout::Touch* touch);
        void (TeethScreen::*release)();
        void (TeethScreen::*letGo)();
    };
    static const Tool kTools[10];
    bool held(const Tool& tool) const;
    // A task change takes every held tool from the hand, as its release would.
    void letGoOfHeldTools();

    // A tool on the shelf: the task it belongs to and where it rests.
    struct ShelfTool {
        sprout::Sprite* TeethScreen::*tool;
        int task;
        sprout::Vec2 home;
    };
    static const ShelfTool kShelf[10];

    // Layout steps of the creation routine, in order.
    void buildMouthAndMenus();
    void buildTeeth();
    void buildShelfAndNavigation();
    void buildBlackTeethAndCavities();
    void buildDotsAndGerms();
    void buildBubbles();
    void buildTools();
    void buildPanelChoicesAndHint();
    // A sprite added to the screen; `plainScale` gives it the fx, fy scale.
    sprout::Sprite* addSprite(const std::string& file, sprout::Vec2 position, int z, bool plainScale = true);

    // Pick-ups, moves, releases and let-gos of the tool rows.
    bool lowerBracesReady() const;
    void takeBrush();
    void takeShower();
    void takeDrill();
    void takeGermRemover();
    void takeBlackDotRemover();
    void takeRedDotRemover();
    void takePliers();
    void takeWaterRemover();
    void takeUpperBraces();
    void takeLowerBraces();
    void moveBrush(const sprout::Touch*);
    void moveShower(const sprout::Touch*);
    void moveDrill(const sprout::Touch* touch);
    void moveGermRemover(const sprout::Touch*);
    void moveBlackDotRemover(const sprout::Touch*);
    void moveRedDotRemover(const sprout::Touch*);
    void moveDotRemover(sprout::Sprite* tool, sprout::Animation* frames, bool black);
    void movePliers(const sprout::Touch*);
    void moveWaterRemover(const sprout::Touch*);
    void moveUpperBraces(const sprout::Touch*);
    void moveLowerBraces(const sprout::Touch*);
    void dropBrush();
    void dropShower();
    void dropDrill();
    void dropGermRemover();
    void dropBlackDotRemover();
    void dropRedDotRemover();
    void dropPliers();
    void dropWaterRemover();
    void dropUpperBraces();
    void dropLowerBraces();
    void letGoBrush();
    void letGoDrill();
    void letGoGermRemover();
    void letGoBlackDotRemover();
    void letGoRedDotRemover();
    void letGoPliers();
    // Once the braces are fitted, every touch end brings up the way to the tongue.
    void showWayOut();

    // Pieces the handlers share.
    void pickUp();
    void sendHintAway();
    void sendToolHome(sprout::Sprite* tool, sprout::Vec2 home);
    void closeMouth();
    void showTool(sprout::Sprite* tool);
    void drillStroke(sprout::Vec2 cur, sprout::Vec2 prev);
    void burstCavity(int i);
    // One frame of a dot remover over `dots` (their tooth numbers beside them).
    void removeDots(sprout::Sprite* const* dots, const int* teethOf, int count, bool black);
    bool probeMeets(const sprout::Node* target) const;
    void addSparkle(const char* file, sprout::Vec2 where);
    void setWaterFrame();

    // The guide: built last, told of every touch and of every treatment.
    void buildGuide();
    // What is left of each task, in the order its tool works it: the first
    // target that still needs it, null when nothing does.
    const sprout::Node* cavitiesLeft() const;
    const sprout::Node* foamToMake() const;
    const sprout::Node* rinseLeft() const;
    const sprout::Node* germsLeft() const;
    const sprout::Node* blackTeethLeft() const;
    const sprout::Node* blackDotsLeft() const;
    const sprout::Node* redDotsLeft() const;
    const sprout::Node* waterLeft() const;
    const sprout::Node* bracesLeft() const;
    static const sprout::Node* (TeethScreen::*const kTaskLeft[9])() const;

    sprout::Vec2 at(float x, float y) const { return {x_factor * x, y_factor * y}; }
    sprout::Vec2 at(sprout::Vec2 p) const { return at(p.x, p.y); }
    float yAt(float y) const { return y_factor * y; }
    float s() const { return (x_factor + y_factor) / 2.f; }
    sprout::Vec2 centre() const { return {win_size.width / 2.f, win_size.height / 2.f}; }
    sprout::Sprite* tooth(int number) const { return teeth[number - 1]; }

    const Patient& patient_;
    // Pictures and frame lists looked up once: the water level changes every
    // 0.2 s and the dot removers restart their frames at every movement.
    sprout::RefPtr<sprout::Texture2D> water_textures_[kWaterFrames];
    sprout::RefPtr<sprout::Animation> germ_remover_frames_, pliers_frames_, black_dot_frames_, red_dot_frames_;
    guide::TaskGuide* guide_ = nullptr;
};

}  // namespace teeth
