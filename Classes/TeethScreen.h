#pragma once
// The teeth treatment screen, one implementation for both patients. The twin
// screens `Dent_View` (girl) and `Dent_View_Boy` (boy) are thin classes over
// TeethScreen<GirlPatient> and TeethScreen<BoyPatient>; every difference between
// them is a row of their table in TeethPatients.h.
//
// Nine tasks, each played by dragging one tool from the shelf over the mouth:
// drill, brush, shower, germ remover, pliers (with the tooth panel), black-dot
// and red-dot removers, water remover, braces. The fields carry the names the
// rest of the game (and the `state` dump) knows them by, in their order.

#include <string>
#include <type_traits>

#include "ScreenState.h"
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

// A field only one patient has; the other gets this empty stand-in.
struct NoField {};

template <class P>
class TeethScreen : public sprout::Layer, public DescribedScreen {
public:
    static constexpr int kTeeth = static_cast<int>(P::kTeethAt.size());
    static constexpr int kWhiteTeeth = static_cast<int>(P::kWhiteTeethAt.size());
    static constexpr int kBubbles = static_cast<int>(P::kBubbles.size());
    // The water rises and sinks only over these teeth (numbers 1..16).
    static constexpr int kWaterTeeth = 16;
    static constexpr int kWaterFrames = 11;

    TeethScreen();
    ~TeethScreen() override;

    // The creation routine: false only when the base layer cannot start.
    bool init() override;

    // ---- DescribedScreen ----
    const char* screenClass() const override { return P::kClassName; }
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

    // ---- the fields, in declaration order ----
    bool effects_resumed = false;
    std::conditional_t<P::kLocksPliers, int, NoField> pliers_locked{};
    unsigned cavity_effect_id = 0, brush_effect_id = 0, shower_effect_id = 0, germs_effect_id = 0,
             germ_kill_effect_id = 0, black_dot_effect_id = 0, red_dot_effect_id = 0, water_remover_effect_id = 0;
    bool play_brush_sound = false, play_cavity_sound = false, play_shower_sound = false, play_germs_sound = false,
         play_black_dot_sound = false, play_red_dot_sound = false;
    int black_tooth1_replaced = 0, black_tooth2_replaced = 0, black_tooth3_replaced = 0;
    int teeth_done = 0;
    int braces_progress = 0;
    int menu_closed = 0;
    int task_number = 0;
    int brush_active = 0, shower_state = 0, cavity_tool_active = 0, germs_tool_active = 0;
    int blue_germ_tooth = 0, green_germ_tooth = 0, purple_germ_tooth = 0;
    int black_dot_tool_active = 0;
    int black_dot1_tooth = 0, black_dot3_tooth = 0, black_dot5_tooth = 0;
    int red_dot1_tooth = 0, red_dot3_tooth = 0, red_dot2_tooth = 0, red_dot4_tooth = 0;
    int red_dot_tool_active = 0, black_dent_tool_active = 0;
    int black_teeth_variant = 0;
    int replaced_tooth_number = 0;
    int water_remover_state = 0, braces_state = 0;
    sprout::Vec2 touch_location;
    sprout::Size win_size;
    float tool_return_time = 0.f;
    float x_factor = 0.f, y_factor = 0.f;
    sprout::ParticleSystem* shower_particles = nullptr;
    sprout::RenderTexture* paint_texture = nullptr;
    sprout::Sprite* paint_brush = nullptr;
    sprout::Sprite* mouth_sprite = nullptr;
    sprout::Sprite *lips2_sprite = nullptr, *lips3_sprite = nullptr, *lips4_sprite = nullptr;
    sprout::Sprite* teeth[kTeeth] = {};
    std::conditional_t<(kWhiteTeeth > 0), sprout::Sprite* [(kWhiteTeeth > 0 ? kWhiteTeeth : 1)], NoField> white_teeth{};
    sprout::Sprite* shelf_sprite = nullptr;
    sprout::Sprite *brush_tool = nullptr, *shower_tool = nullptr, *cavity_tool = nullptr, *germs_tool = nullptr,
                   *black_dent_tool = nullptr, *black_dot_tool = nullptr, *red_dot_tool = nullptr,
                   *water_remover_tool = nullptr, *braces_upper_tool = nullptr, *braces_lower_tool = nullptr;
    sprout::Sprite *brush_in_hand = nullptr, *black_dent_tool_anim = nullptr;
    sprout::Sprite* cavities[6] = {};
    sprout::Sprite *blue_germ = nullptr, *green_germ = nullptr, *purple_germ = nullptr;
    sprout::Sprite *blue_plop = nullptr, *green_plop = nullptr, *purple_plop = nullptr;
    sprout::Sprite *black_dot1 = nullptr, *black_dot3 = nullptr, *black_dot5 = nullptr;
    sprout::Sprite* black_teeth[3] = {};
    sprout::Sprite *red_dot1 = nullptr, *red_dot3 = nullptr, *red_dot2 = nullptr, *red_dot4 = nullptr;
    sprout::Sprite* bubbles[kBubbles] = {};
    sprout::Sprite* next_view_button = nullptr;
    sprout::Sprite* tool_probe = nullptr;
    sprout::Sprite *black_tooth1_probe = nullptr, *black_tooth3_probe = nullptr, *black_tooth2_probe = nullptr;
    sprout::Sprite* cavity_pieces[6] = {};
    sprout::Sprite* water_sprite = nullptr;
    sprout::Vec2 drag_offset, drag_position, move_location, touch_start;
    int water_frame = 0;
    sprout::Sprite* hint_sprite = nullptr;
    int cavity_variant = 0;
    sprout::MenuItemSprite *sound_button = nullptr, *level_button = nullptr, *home_button = nullptr,
                           *settings_button = nullptr;
    sprout::Menu* top_menu = nullptr;
    sprout::MenuItemSprite *next_button = nullptr, *prev_button = nullptr;
    sprout::Menu* nav_menu = nullptr;
    sprout::MenuItemSprite *panel_background_item = nullptr, *side_view_item = nullptr, *panel_close_item = nullptr;
    sprout::Menu *panel_background_menu = nullptr, *side_view_menu = nullptr, *panel_close_menu = nullptr;
    sprout::MenuItemSprite* thumbnail_items[6] = {};
    sprout::Menu* thumbnail_menus[6] = {};
    int next_thumbnail_tag = 0;

private:
    // A tool on the shelf: the task it belongs to and where it rests.
    struct ShelfTool {
        sprout::Sprite* TeethScreen::*tool;
        int task;
        sprout::Vec2 home;
    };
    static constexpr int kShelfTools = 10;
    static const ShelfTool* shelf();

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

    // The touch-moved branch of each tool, and the release of whatever is held.
    void moveBrush();
    void moveShower();
    void moveDrill(const sprout::Touch* touch);
    void moveGermRemover();
    void moveDotRemover(sprout::Sprite* tool, sprout::Animation* frames, bool black);
    void movePliers();
    void moveWaterRemover();
    void moveUpperBraces();
    void moveLowerBraces();
    void releaseTool();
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

    sprout::Vec2 at(float x, float y) const { return {x_factor * x, y_factor * y}; }
    sprout::Vec2 at(sprout::Vec2 p) const { return at(p.x, p.y); }
    float yAt(float y) const { return y_factor * y; }
    float s() const { return (x_factor + y_factor) / 2.f; }
    sprout::Vec2 centre() const { return {win_size.width / 2.f, win_size.height / 2.f}; }
    sprout::Sprite* tooth(int number) const { return teeth[number - 1]; }

    // Pictures and frame lists looked up once: the water level changes every
    // 0.2 s and the dot removers restart their frames at every movement.
    sprout::RefPtr<sprout::Texture2D> water_textures_[kWaterFrames];
    sprout::RefPtr<sprout::Animation> germ_remover_frames_, pliers_frames_, black_dot_frames_, red_dot_frames_;
};

extern template class TeethScreen<GirlPatient>;
extern template class TeethScreen<BoyPatient>;

}  // namespace teeth
