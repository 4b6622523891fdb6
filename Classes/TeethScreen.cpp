#include "TeethScreen.h"

#include <cstdio>
#include <string>

#include "Globals.h"
#include "ScreenCommon.h"
#include "TeethExits.h"
#include "actions/action.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "base/random.h"
#include "demoClass.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "render/render_texture.h"
#include "render/texture_cache.h"

using namespace sprout;

namespace teeth {

namespace {

// Far outside the window on any window shape: parked nodes can be neither seen
// nor touched. Window points, not scaled.
constexpr Vec2 kParked{10000.f, 10000.f};
constexpr Vec2 kFarAway{100000.f, 100000.f};

// The hint waits left of the window and slides in while a tool is held.
constexpr Vec2 kHintAtRest{-200.f, 317.f};
constexpr Vec2 kHintShown{139.f, 317.f};

// The pictures every task shows as its title.
constexpr const char* kTaskHint[9] = {
    "REMOVE_CAVITY.png",    "BRUSH_WITH_BUBBLES.png", "WASH_WITH_WATER.png",
    "REMOVE_GERMS.png",     "REMOVE_BLACK_DENT.png",  "REMOVE_BALCK_DOT.png",
    "REMOVE_RED_DOT.png",   "REMOVE_WATER_hint.png",  "SET_BRACES.png",
};

// What a task change does beyond swapping the tools and the hint.
enum StepExtra : unsigned {
    kClearFoam = 1u << 0,   // every bubble back to opacity 0
    kCloseMouth = 1u << 1,  // the closed picture at z 5
    kGermsHome = 1u << 2,   // the germ remover slides to its tray in tool_return_time
    kHintToRest = 1u << 3,  // the hint straight back to its resting point
    kBracesOff = 1u << 4,   // braces_state and braces_progress back to 0
    kPrevOn = 1u << 5,
    kPrevOff = 1u << 6,
    kNextOn = 1u << 7,
    kNextOff = 1u << 8,
};
// Going on from task n is kForward[n - 1]; going back from task n is kBack[n - 2].
constexpr unsigned kForward[8] = {kPrevOn, 0, kClearFoam | kCloseMouth | kGermsHome, 0, kCloseMouth, 0, 0, kNextOff};
constexpr unsigned kBack[8] = {kClearFoam | kCloseMouth | kPrevOff, 0, 0, kGermsHome, 0, 0, 0,
                               kCloseMouth | kHintToRest | kBracesOff | kNextOn};

constexpr const char* kGermRemoverFrames[] = {"germs_remover_btn1.png", "germs_remover_btn2.png",
                                              "germs_remover_btn1.png", "germs_remover_btn2.png",
                                              "germs_remover_btn1.png", "germs_remover_btn2.png",
                                              "germs_remover_btn1.png"};
constexpr const char* kPliersFrames[] = {"black_dent_remover_ani1.png", "black_dent_remover_ani2.png"};
constexpr const char* kBlackDotRemoverFrames[] = {"blackdot_remover_btn1.png", "blackdot_remover_btn2.png",
                                                  "blackdot_remover_btn1.png"};
constexpr const char* kRedDotRemoverFrames[] = {"reddot_remover1.png", "reddot_remover2.png", "reddot_remover1.png"};

std::string format(const char* pattern, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

template <std::size_t N>
Animation* framesOf(const char* const (&files)[N], float delay) {
    return Animation::create(std::vector<std::string>(files, files + N), delay);
}

AudioEngine& audio() { return AudioEngine::instance(); }

// One fresh random value per choice, reduced as the table says.
int choose(Draw d) { return d.apply(sprout::random().nextU32()); }

}  // namespace

template <class P>
TeethScreen<P>::TeethScreen() = default;

template <class P>
TeethScreen<P>::~TeethScreen() = default;

// ------------------------------------------------------------------ creation

template <class P>
bool TeethScreen<P>::init() {
    if (!Layer::init()) return false;
    water_frame = 1;
    next_thumbnail_tag = 1000;
    menu_closed = 1;
    task_number = 1;
    setTouchEnabled(true);
    setKeypadEnabled(true);

    win_size = Director::instance().getWinSize();
    x_factor = win_size.width * 0.0009765625f;
    y_factor = win_size.height / 768.f;

    TextureCache& cache = TextureCache::instance();
    for (int i = 0; i < kWaterFrames; ++i) water_textures_[i] = cache.addImage(format(P::kWaterFrame, i + 1));
    germ_remover_frames_ = framesOf(kGermRemoverFrames, 0.1f);
    pliers_frames_ = framesOf(kPliersFrames, 1.0f);
    black_dot_frames_ = framesOf(kBlackDotRemoverFrames, 0.1f);
    red_dot_frames_ = framesOf(kRedDotRemoverFrames, 0.1f);

    buildMouthAndMenus();
    buildTeeth();
    buildShelfAndNavigation();
    buildBlackTeethAndCavities();
    buildDotsAndGerms();
    buildBubbles();
    buildTools();
    buildPanelChoicesAndHint();

    demoClass::QEVPromotion_ShowHomeScreenPopup(false);
    return true;
}

template <class P>
Sprite* TeethScreen<P>::addSprite(const std::string& file, Vec2 position, int z, bool plainScale) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    if (plainScale) sprite->setScale(x_factor, y_factor);
    addChild(sprite, z);
    return sprite;
}

template <class P>
void TeethScreen<P>::buildMouthAndMenus() {
    // 1: the closed face over everything below the shelf.
    mouth_sprite = addSprite(P::kClosedMouth, centre(), 6);

    // 2 to 6: the top-left menu. Only the level button stands where it can be
    // touched; the drop-down's other items wait far to the left.
    sound_button = screen::makeSoundButton(screen::Factors{x_factor, y_factor}, [this](MenuItem*) { SoundAction(); });
    sound_button->setPosition(at(P::kSoundButtonAt));
    sound_button->setVisible(false);
    sound_button->setEnabled(false);

    settings_button = MenuItemSprite::create("setting.png", "setting.png", [this](MenuItem*) { menu_selection(); });
    settings_button->setScale(x_factor, y_factor);
    settings_button->setPosition(at(P::kSettingsButtonAt));
    settings_button->setTag(101);

    home_button = MenuItemSprite::create("HOME.png", "HOME.png", [this](MenuItem*) { home_action(); });
    home_button->setScale(x_factor, y_factor);
    home_button->setPosition(at(-400000.f, 200.f));
    home_button->setTag(102);
    home_button->setVisible(false);
    home_button->setEnabled(false);

    level_button = MenuItemSprite::create("MENU.png", "MENU.png", [this](MenuItem*) { level_action(); });
    level_button->setScale(x_factor, y_factor);
    level_button->setPosition(at(-400.f, 200.f));
    level_button->setTag(103);

    top_menu = Menu::create({home_button, level_button, sound_button, settings_button});
    addChild(top_menu, 200000);
    screen::applySoundState(sound_button);

    // 7 to 9: the tooth panel, parked until the pliers reach a black tooth.
    panel_background_item = MenuItemSprite::create("teeth_bgTrasparent.png", "teeth_bgTrasparent.png");
    panel_background_item->setScale(x_factor, y_factor);
    panel_background_menu = Menu::create({panel_background_item});
    panel_background_menu->setPosition(kParked);
    addChild(panel_background_menu, 21000);

    side_view_item = MenuItemSprite::create("teeth_sideview.png", "teeth_sideview.png");
    side_view_item->setScale(0.f);
    side_view_menu = Menu::create({side_view_item});
    side_view_menu->setPosition(kFarAway);
    addChild(side_view_menu, 21000);

    panel_close_item = MenuItemSprite::create("teeth_close.png", "teeth_close.png", [this](MenuItem*) { close_teethPanel(); });
    panel_close_item->setScale(0.f);
    panel_close_menu = Menu::create({panel_close_item});
    panel_close_menu->setPosition(kParked);
    addChild(panel_close_menu, 21000);

    // 10 to 12: water (hidden) and the gum layers.
    water_sprite = Sprite::createWithTexture(water_textures_[0].get());
    water_sprite->setPosition(centre());
    water_sprite->setScale(x_factor, y_factor);
    water_sprite->setVisible(false);
    addChild(water_sprite, 2);
    lips2_sprite = addSprite(P::kLips[0], centre(), 3);
    lips3_sprite = addSprite(P::kLips[1], centre(), 3);
}

template <class P>
void TeethScreen<P>::buildTeeth() {
    // 13, 14: both rows, built at a neutral point and moved once all exist.
    for (int i = 0; i < kTeeth; ++i) {
        const bool upper = i < P::kUpperTeeth;
        teeth[i] = addSprite(format(upper ? P::kUpperTooth : P::kLowerTooth, i + 1), kParked, 3);
    }
    for (int i = 0; i < kTeeth; ++i) teeth[i]->setPosition(at(P::kTeethAt[i]));

    if constexpr (kWhiteTeeth > 0) {
        for (int i = 0; i < kWhiteTeeth; ++i) {
            const bool upper = i < P::kUpperWhiteTeeth;
            white_teeth[i] =
                addSprite(format(upper ? P::kUpperWhiteTooth : P::kLowerWhiteTooth, i + 1), at(P::kWhiteTeethAt[i]), 3);
        }
    }

    // 15, 16: the drill's drawing surface and its stamp.
    paint_texture = RenderTexture::create(1024, 768);
    paint_texture->setPosition(centre());
    addChild(paint_texture, 5);
    paint_brush = Sprite::create("largeBrush copy.png");
    paint_brush->setColor(Color3B{0, 0, 255});
    paint_brush->setScale(0.2f);
    addChild(paint_brush, 5);
}

template <class P>
void TeethScreen<P>::buildShelfAndNavigation() {
    shelf_sprite = addSprite("shelf.png", at(512.f, 129.f), P::kShelfZ);

    next_button = MenuItemSprite::create("NEXT.png", "NEXT.png", [this](MenuItem* item) { Next_Prev_Action(item); });
    next_button->setScale(s());
    next_button->setTag(101);
    prev_button = MenuItemSprite::create("PRE.png", "PRE.png", [this](MenuItem* item) { Next_Prev_Action(item); });
    prev_button->setScale(s());
    prev_button->setTag(102);
    prev_button->setEnabled(false);
    prev_button->setOpacity(100);

    nav_menu = Menu::create({prev_button, next_button});
    nav_menu->alignItemsHorizontallyWithPadding(700.f * x_factor);
    nav_menu->setPosition(at(512.f, 130.f));
    addChild(nav_menu, 6);
}

template <class P>
void TeethScreen<P>::buildBlackTeethAndCavities() {
    const Vec2 neutral = at(536.f, 126.f);

    for (int i = 0; i < 3; ++i) {
        black_teeth[i] = addSprite(format(P::kBlackTooth, i + 1), neutral, 4);
        black_teeth[i]->setVisible(false);
    }
    for (int i = 0; i < 3; ++i) black_teeth[i]->setPosition(at(P::kBlackTeethAt[i]));
    // 0 shows black tooth 1 alone; v shows black teeth v to 3.
    black_teeth_variant = choose(mod(3));
    for (int i = 0; i < 3; ++i)
        black_teeth[i]->setVisible(black_teeth_variant == 0 ? i == 0 : i + 1 >= black_teeth_variant);

    // The pieces are placed while their cavity still stands at the neutral
    // point, and stay there until a burst.
    for (int i = 0; i < 6; ++i) {
        cavities[i] = addSprite(format("cavity%d.png", i + 1), neutral, 5);
        cavities[i]->setVisible(false);
        cavity_pieces[i] = addSprite("cavity_piece.png", cavities[i]->getPosition(), 6, false);
        cavity_pieces[i]->setScale(x_factor + y_factor);
        cavity_pieces[i]->setVisible(false);
    }
    for (int i = 0; i < 6; ++i) cavities[i]->setPosition(at(P::kCavityAt[i]));
    // 0 shows the patient's two; v shows cavities v to 6.
    cavity_variant = choose(mod(5));
    for (int i = 0; i < 6; ++i) {
        const bool shown = cavity_variant == 0 ? (i == P::kCavityVariant0[0] || i == P::kCavityVariant0[1])
                                               : i + 1 >= cavity_variant;
        cavities[i]->setVisible(shown);
    }
}

template <class P>
void TeethScreen<P>::buildDotsAndGerms() {
    // A dot or germ exists only on a non-zero draw, on the centre of its tooth.
    auto onTooth = [this](const char* file, int number) { return addSprite(file, tooth(number)->getPosition(), 3); };

    black_dot1_tooth = choose(P::kBlackDotDraws[0]);
    black_dot3_tooth = choose(P::kBlackDotDraws[1]);
    black_dot5_tooth = choose(P::kBlackDotDraws[2]);
    if (black_dot1_tooth) black_dot1 = onTooth("black_dot1.png", black_dot1_tooth);
    if (black_dot3_tooth) black_dot3 = onTooth("black_dot3.png", black_dot3_tooth);
    if (black_dot5_tooth) black_dot5 = onTooth("black_dot5.png", black_dot5_tooth);

    red_dot1_tooth = choose(P::kRedDotDraws[0]);
    red_dot3_tooth = choose(P::kRedDotDraws[1]);
    red_dot2_tooth = choose(P::kRedDotDraws[2]);
    red_dot4_tooth = choose(P::kRedDotDraws[3]);
    if (red_dot1_tooth) red_dot1 = onTooth("red_dot1.png", red_dot1_tooth);
    if (red_dot3_tooth) red_dot3 = onTooth("red_dot3.png", red_dot3_tooth);
    if (red_dot2_tooth) red_dot2 = onTooth("red_dot2.png", red_dot2_tooth);
    if (red_dot4_tooth) red_dot4 = onTooth("red_dot4.png", red_dot4_tooth);

    blue_germ_tooth = choose(P::kGermDraws[0]);
    green_germ_tooth = choose(P::kGermDraws[1]);
    purple_germ_tooth = choose(P::kGermDraws[2]);
    auto makeGerm = [this](const char* colour, int number, Sprite*& germ, Sprite*& plop) {
        const Vec2 where = tooth(number)->getPosition();
        const std::string first = std::string(colour) + "_teeth1.png";
        germ = addSprite(first, where, 5);
        germ->runAction(RepeatForever::create(
            Animate::create(Animation::create({first, std::string(colour) + "_teeth2.png"}, 0.5f))));
        plop = addSprite(std::string(colour) + "_plop.png", where, 5, false);
        plop->setScale(0.f);
    };
    if (blue_germ_tooth) makeGerm("blue", blue_germ_tooth, blue_germ, blue_plop);
    if (green_germ_tooth) makeGerm("green", green_germ_tooth, green_germ, green_plop);
    if (purple_germ_tooth) makeGerm("purple", purple_germ_tooth, purple_germ, purple_plop);
}

template <class P>
void TeethScreen<P>::buildBubbles() {
    for (int i = 0; i < kBubbles; ++i) {
        bubbles[i] = addSprite("brush_bubble.png", at(536.f, 126.f), 20000, false);
        bubbles[i]->setOpacity(0);
    }
    for (int i = 0; i < kBubbles; ++i) {
        const Bubble& b = P::kBubbles[i];
        bubbles[i]->setPosition(at(b.x, b.y));
        if (b.k == 0.f) bubbles[i]->setScale(x_factor, y_factor);
        else bubbles[i]->setScale(s() * b.k);
    }
    // Each pulses about the scale it has now; invisible until brushed.
    for (Sprite* bubble : bubbles) {
        const float current = bubble->getScale();
        bubble->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.f, current + s() * 0.1f),
                                                                 ScaleTo::create(1.f, current))));
    }
    lips4_sprite = addSprite(P::kLips[2], centre(), 4);
}

template <class P>
void TeethScreen<P>::buildTools() {
    auto tool = [this](const char* file, Vec2 home) {
        Sprite* t = addSprite(file, at(home), 20000, false);
        t->setScale(0.f);
        return t;
    };
    brush_tool = tool("brush_btn.png", {536.f, 126.f});
    brush_in_hand = addSprite("brush.png", at(53600.f, 126000.f), 20000);

    shower_particles = ParticleSystem::create("change_shower_new.plist");
    shower_particles->setPosition(kParked);
    shower_particles->setScale(x_factor, y_factor);
    addChild(shower_particles, 100);
    shower_tool = tool("shower.png", {280.f, -50.f});

    tool_probe = addSprite(P::kToolProbe, at(517.f, -600.f), 100);
    tool_probe->setVisible(false);
    auto probe = [this](Vec2 where) {
        Sprite* p = addSprite("black_dot4.png", at(where), 100);
        p->setVisible(false);
        return p;
    };
    black_tooth1_probe = probe(P::kBlackToothProbeAt[0]);
    black_tooth3_probe = probe(P::kBlackToothProbeAt[2]);
    black_tooth2_probe = probe(P::kBlackToothProbeAt[1]);

    cavity_tool = addSprite("cavity_remover_btn.png", at(517.f, 135.f), 20000);
    germs_tool = tool("germs_remover_btn1.png", {517.f, 135.f});
    black_dent_tool = tool("black_dent_remover_btn.png", {517.f, 135.f});
    black_dent_tool_anim = addSprite("black_dent_remover_ani1.png", at(517.f, -600.f), 20000);
    black_dot_tool = tool("blackdot_remover_btn1.png", {517.f, 135.f});
    red_dot_tool = tool("reddot_remover1.png", {517.f, 135.f});
    water_remover_tool = tool("remove_water.png", {740.f, -50.f});
    braces_upper_tool = tool(P::kBraces[0], {504.f, 157.f});
    braces_lower_tool = tool(P::kBraces[1], {504.f, 80.f});
}

template <class P>
void TeethScreen<P>::buildPanelChoicesAndHint() {
    for (int i = 0; i < 6; ++i) {
        const std::string picture = format(P::kThumbnail, i);
        thumbnail_items[i] = MenuItemSprite::create(picture, picture, [this](MenuItem* item) { select_teeth(item); });
        thumbnail_items[i]->setScale(0.f);
        thumbnail_items[i]->setTag(next_thumbnail_tag++);
        thumbnail_menus[i] = Menu::create({thumbnail_items[i]});
        thumbnail_menus[i]->setPosition(kParked);
        addChild(thumbnail_menus[i], 21000);
    }
    hint_sprite = addSprite(kTaskHint[0], at(kHintAtRest), 6);
    next_view_button = addSprite("next_view.png", kParked, 200000);
}

// ------------------------------------------------------------- state dump

template <class P>
void TeethScreen<P>::describe(ScreenState& out) const {
    out.add("effects_resumed", effects_resumed);
    if constexpr (P::kLocksPliers) out.add("pliers_locked", pliers_locked);
    out.add("cavity_effect_id", cavity_effect_id);
    out.add("brush_effect_id", brush_effect_id);
    out.add("shower_effect_id", shower_effect_id);
    out.add("germs_effect_id", germs_effect_id);
    out.add("germ_kill_effect_id", germ_kill_effect_id);
    out.add("black_dot_effect_id", black_dot_effect_id);
    out.add("red_dot_effect_id", red_dot_effect_id);
    out.add("water_remover_effect_id", water_remover_effect_id);
    out.add("play_brush_sound", play_brush_sound);
    out.add("play_cavity_sound", play_cavity_sound);
    out.add("play_shower_sound", play_shower_sound);
    out.add("play_germs_sound", play_germs_sound);
    out.add("play_black_dot_sound", play_black_dot_sound);
    out.add("play_red_dot_sound", play_red_dot_sound);
    out.add("black_tooth1_replaced", black_tooth1_replaced);
    out.add("black_tooth2_replaced", black_tooth2_replaced);
    out.add("black_tooth3_replaced", black_tooth3_replaced);
    out.add("teeth_done", teeth_done);
    out.add("braces_progress", braces_progress);
    out.add("menu_closed", menu_closed);
    out.add("task_number", task_number);
    out.add("brush_active", brush_active);
    out.add("shower_state", shower_state);
    out.add("cavity_tool_active", cavity_tool_active);
    out.add("germs_tool_active", germs_tool_active);
    out.add("blue_germ_tooth", blue_germ_tooth);
    out.add("green_germ_tooth", green_germ_tooth);
    out.add("purple_germ_tooth", purple_germ_tooth);
    out.add("black_dot_tool_active", black_dot_tool_active);
    out.add("black_dot1_tooth", black_dot1_tooth);
    out.add("black_dot3_tooth", black_dot3_tooth);
    out.add("black_dot5_tooth", black_dot5_tooth);
    out.add("red_dot1_tooth", red_dot1_tooth);
    out.add("red_dot3_tooth", red_dot3_tooth);
    out.add("red_dot2_tooth", red_dot2_tooth);
    out.add("red_dot4_tooth", red_dot4_tooth);
    out.add("red_dot_tool_active", red_dot_tool_active);
    out.add("black_dent_tool_active", black_dent_tool_active);
    out.add("black_teeth_variant", black_teeth_variant);
    out.add("replaced_tooth_number", replaced_tooth_number);
    out.add("water_remover_state", water_remover_state);
    out.add("braces_state", braces_state);
    out.add("touch_location", touch_location);
    out.add("win_size", win_size);
    out.add("tool_return_time", tool_return_time);
    out.add("x_factor", x_factor);
    out.add("y_factor", y_factor);
    out.add("shower_particles", shower_particles);
    out.add("paint_texture", paint_texture);
    out.add("paint_brush", paint_brush);
    out.add("mouth_sprite", mouth_sprite);
    out.add("lips2_sprite", lips2_sprite);
    out.add("lips3_sprite", lips3_sprite);
    out.add("lips4_sprite", lips4_sprite);
    out.addNodes("teeth", teeth);
    if constexpr (kWhiteTeeth > 0) out.addNodes("white_teeth", white_teeth);
    out.add("shelf_sprite", shelf_sprite);
    out.add("brush_tool", brush_tool);
    out.add("shower_tool", shower_tool);
    out.add("cavity_tool", cavity_tool);
    out.add("germs_tool", germs_tool);
    out.add("black_dent_tool", black_dent_tool);
    out.add("black_dot_tool", black_dot_tool);
    out.add("red_dot_tool", red_dot_tool);
    out.add("water_remover_tool", water_remover_tool);
    out.add("braces_upper_tool", braces_upper_tool);
    out.add("braces_lower_tool", braces_lower_tool);
    out.add("brush_in_hand", brush_in_hand);
    out.add("black_dent_tool_anim", black_dent_tool_anim);
    out.addNodes("cavities", cavities);
    out.add("blue_germ", blue_germ);
    out.add("green_germ", green_germ);
    out.add("purple_germ", purple_germ);
    out.add("blue_plop", blue_plop);
    out.add("green_plop", green_plop);
    out.add("purple_plop", purple_plop);
    out.add("black_dot1", black_dot1);
    out.add("black_dot3", black_dot3);
    out.add("black_dot5", black_dot5);
    out.addNodes("black_teeth", black_teeth);
    out.add("red_dot1", red_dot1);
    out.add("red_dot3", red_dot3);
    out.add("red_dot2", red_dot2);
    out.add("red_dot4", red_dot4);
    out.addNodes("bubbles", bubbles);
    out.add("next_view_button", next_view_button);
    out.add("tool_probe", tool_probe);
    out.add("black_tooth1_probe", black_tooth1_probe);
    out.add("black_tooth3_probe", black_tooth3_probe);
    out.add("black_tooth2_probe", black_tooth2_probe);
    out.addNodes("cavity_pieces", cavity_pieces);
    out.add("water_sprite", water_sprite);
    out.add("drag_offset", drag_offset);
    out.add("drag_position", drag_position);
    out.add("move_location", move_location);
    out.add("touch_start", touch_start);
    out.add("water_frame", water_frame);
    out.add("hint_sprite", hint_sprite);
    out.add("cavity_variant", cavity_variant);
    out.add("sound_button", sound_button);
    out.add("level_button", level_button);
    out.add("home_button", home_button);
    out.add("settings_button", settings_button);
    out.add("top_menu", top_menu);
    out.add("next_button", next_button);
    out.add("prev_button", prev_button);
    out.add("nav_menu", nav_menu);
    out.add("panel_background_item", panel_background_item);
    out.add("side_view_item", side_view_item);
    out.add("panel_close_item", panel_close_item);
    out.add("panel_background_menu", panel_background_menu);
    out.add("side_view_menu", side_view_menu);
    out.add("panel_close_menu", panel_close_menu);
    out.addNodes("thumbnail_items", thumbnail_items);
    out.addNodes("thumbnail_menus", thumbnail_menus);
    out.add("next_thumbnail_tag", next_thumbnail_tag);
}

// ------------------------------------------------------- shared routines

template <class P>
void TeethScreen<P>::Reset_Flag() {
    brush_active = 0;
    germs_tool_active = 0;
    cavity_tool_active = 0;
    black_dot_tool_active = 0;
    red_dot_tool_active = 0;
    black_dent_tool_active = 0;
    play_brush_sound = play_cavity_sound = play_shower_sound = false;
    play_germs_sound = play_black_dot_sound = play_red_dot_sound = false;
}

template <class P>
void TeethScreen<P>::reset() {
    paint_texture->clear(Color4F{0.f, 0.f, 0.f, 0.f});
    paint_texture->begin();
    paint_texture->end();
}

template <class P>
void TeethScreen<P>::play_effects() {
    // The first pending request wins; one sound at most per call.
    struct Request {
        bool TeethScreen::*pending;
        unsigned TeethScreen::*id;
        const char* file;
    };
    static constexpr Request kRequests[] = {
        {&TeethScreen::play_brush_sound, &TeethScreen::brush_effect_id, "Green_Brush.m4a"},
        {&TeethScreen::play_shower_sound, &TeethScreen::shower_effect_id, "Water_Shower.m4a"},
        {&TeethScreen::play_cavity_sound, &TeethScreen::cavity_effect_id, "cavity soumd for teeth.m4a"},
        {&TeethScreen::play_germs_sound, &TeethScreen::germs_effect_id, "geams cleaner machine voice.mp3"},
        {&TeethScreen::play_black_dot_sound, &TeethScreen::black_dot_effect_id, "REMOVE_DOTS.mp3"},
        {&TeethScreen::play_red_dot_sound, &TeethScreen::red_dot_effect_id, "REMOVE_DOTS.mp3"},
    };
    for (const Request& r : kRequests) {
        if (!(this->*r.pending)) continue;
        this->*r.id = audio().playEffect(r.file, true);
        this->*r.pending = false;
        return;
    }
}

template <class P>
bool TeethScreen<P>::probeMeets(const Node* target) const {
    // Parked, the probe meets nothing, not even the removed dots and germs parked at the same point.
    if (tool_probe->getPosition() == kParked) return false;
    return target && tool_probe->boundingBox().intersects(target->boundingBox());
}

template <class P>
void TeethScreen<P>::addSparkle(const char* file, Vec2 where) {
    ParticleSystem* sparkle = ParticleSystem::create(file);
    sparkle->setPosition(where);
    sparkle->setScale(x_factor, y_factor);
    addChild(sparkle, 100);
}

template <class P>
void TeethScreen<P>::setWaterFrame() {
    water_sprite->setTexture(water_textures_[water_frame - 1].get());
}

template <class P>
void TeethScreen<P>::showTool(Sprite* tool) {
    tool->runAction(EaseInOut::create(ScaleTo::create(0.5f, s()), 1.f));
}

template <class P>
void TeethScreen<P>::closeMouth() {
    mouth_sprite->setTexture(P::kClosedMouth);
    mouth_sprite->setZOrder(5);
}

// ------------------------------------------------ tasks and navigation

template <class P>
const typename TeethScreen<P>::ShelfTool* TeethScreen<P>::shelf() {
    static constexpr ShelfTool kShelf[] = {
        {&TeethScreen::cavity_tool, 1, {517.f, 135.f}},       {&TeethScreen::brush_tool, 2, {536.f, 126.f}},
        {&TeethScreen::shower_tool, 3, {280.f, -50.f}},       {&TeethScreen::germs_tool, 4, {517.f, 135.f}},
        {&TeethScreen::black_dent_tool, 5, {517.f, 135.f}},   {&TeethScreen::black_dot_tool, 6, {517.f, 135.f}},
        {&TeethScreen::red_dot_tool, 7, {517.f, 135.f}},      {&TeethScreen::water_remover_tool, 8, {740.f, -50.f}},
        {&TeethScreen::braces_upper_tool, 9, {504.f, 157.f}}, {&TeethScreen::braces_lower_tool, 9, {504.f, 80.f}},
    };
    return kShelf;
}

template <class P>
void TeethScreen<P>::Hide_button() {
    for (int i = 0; i < kShelfTools; ++i) {
        Sprite* tool = this->*shelf()[i].tool;
        tool->stopAllActions();
        tool->setPosition(at(shelf()[i].home));
    }
}

template <class P>
void TeethScreen<P>::Next_Prev_Action(MenuItem* item) {
    audio().stopAllEffects();
    // A tool that another finger holds is let go of with its flag, as its
    // release would: the dot removers' frame callbacks stop, the brush and the
    // pliers show on the shelf again instead of staying in the hand, and the
    // turned tools turn back.
    unschedule(&TeethScreen::dot_remove);
    unschedule(&TeethScreen::red_remove);
    if (brush_active == 1) {
        brush_tool->setVisible(true);
        brush_in_hand->setPosition(at(53600.f, 126000.f));
    }
    if (black_dent_tool_active == 1) {
        black_dent_tool->setVisible(true);
        black_dent_tool_anim->setPosition(kParked);
    }
    if (cavity_tool_active == 1) cavity_tool->setRotation(0.f);
    if (germs_tool_active == 1) {
        germs_tool->setRotation(0.f);
        germs_tool->setTexture("germs_remover_btn1.png");
    }
    if (black_dot_tool_active == 1) {
        black_dot_tool->setRotation(0.f);
        black_dot_tool->setTexture("blackdot_remover_btn1.png");
    }
    if (red_dot_tool_active == 1) {
        red_dot_tool->setRotation(0.f);
        red_dot_tool->setTexture("reddot_remover1.png");
    }
    Reset_Flag();
    reset();
    paint_brush->setPosition(kParked);
    if (menu_closed == 0) menu_selection();
    audio().playEffect("Next_Click_Sound.mp3", false);

    const int tag = item ? item->getTag() : 0;
    if (tag == 101) hint_sprite->setTexture("BRUSH_WITH_BUBBLES.png");
    if (tag != 101 && tag != 102) return;
    item->runAction(screen::pressWobble(s()));

    const bool forward = tag == 101;
    const int from = task_number;
    const int to = forward ? from + 1 : from - 1;
    if (to < 1 || to > 9) return;
    const unsigned extra = forward ? kForward[from - 1] : kBack[from - 2];

    hint_sprite->setTexture(kTaskHint[to - 1]);
    task_number = to;
    Hide_button();

    if (extra & kClearFoam)
        for (Sprite* bubble : bubbles) bubble->setOpacity(0);
    if (extra & kCloseMouth) closeMouth();
    if (extra & kGermsHome) germs_tool->runAction(MoveTo::create(tool_return_time, at(517.f, 135.f)));
    if (extra & kHintToRest) hint_sprite->setPosition(at(kHintAtRest));
    if (extra & kBracesOff) braces_state = braces_progress = 0;
    if (extra & (kPrevOn | kPrevOff)) {
        prev_button->setEnabled((extra & kPrevOn) != 0);
        prev_button->setOpacity((extra & kPrevOn) ? 255 : 100);
    }
    if (extra & (kNextOn | kNextOff)) {
        next_button->setEnabled((extra & kNextOn) != 0);
        next_button->setOpacity((extra & kNextOn) ? 255 : 100);
    }
    for (int i = 0; i < kShelfTools; ++i)
        if (shelf()[i].task == from) (this->*shelf()[i].tool)->setScale(0.f);
    for (int i = 0; i < kShelfTools; ++i)
        if (shelf()[i].task == to) showTool(this->*shelf()[i].tool);
}

template <class P>
void TeethScreen<P>::menu_selection() {
    screen::playButtonSound();
    settings_button->stopAllActions();
    settings_button->runAction(screen::pressWobble(s(), 1.4));

    struct Drop {
        MenuItemSprite* item;
        float delay;
        Vec2 to;
    };
    const Drop drops[3] = {{sound_button, 0.4f, {-400.f, -30.f}},
                           {home_button, 0.2f, {-400.f, 80.f}},
                           {level_button, 0.3f, {-400.f, -150.f}}};
    if (menu_closed == 1) {
        for (const Drop& d : drops) {
            d.item->stopAllActions();
            d.item->setVisible(true);
            d.item->setEnabled(true);
        }
        menu_closed = 0;
        for (const Drop& d : drops)
            d.item->runAction(
                EaseBackOut::create(Sequence::create(DelayTime::create(d.delay), MoveTo::create(1.f, at(d.to)))));
    } else {
        for (const Drop& d : drops) d.item->stopAllActions();
        menu_closed = 1;
        for (const Drop& d : drops) {
            d.item->runAction(
                EaseBackIn::create(Sequence::create(MoveTo::create(1.f, at(-400.f, 200.f)), Hide::create())));
            d.item->setEnabled(false);
        }
    }
}

template <class P>
void TeethScreen<P>::level_action() {
    // A tool another finger still holds goes with the screen, and so does its loop.
    audio().stopAllEffects();
    screen::playButtonSound();
    Director::instance().replaceScene(levelScreen());
}

template <class P>
void TeethScreen<P>::home_action() {
    audio().stopAllEffects();
    screen::playButtonSound();
    Director::instance().replaceScene(homeScreen());
}

template <class P>
void TeethScreen<P>::SoundAction() {
    screen::toggleSound(sound_button, screen::pressDip(s()));
}

template <class P>
void TeethScreen<P>::onBackKey() {
    audio().stopAllEffects();
    Director::instance().replaceScene(levelScreen());
}

template <class P>
void TeethScreen<P>::showWayOut() {
    if (teeth_done != 1) return;
    next_view_button->setPosition(at(929.f, 630.f));
    next_view_button->stopAllActions();
    next_view_button->setOpacity(255);
    const Vec2 here = next_view_button->getPosition();
    next_view_button->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(0.5f, here + Vec2(10.f * x_factor, 0.f)), MoveTo::create(0.5f, here))));
    hint_sprite->setPosition(kParked);
    nav_menu->setPosition(Vec2(10000.f, 100000.f));
    shelf_sprite->setPosition(kParked);
    settings_button->setPosition(kParked);
    home_button->setPosition(kParked);
    sound_button->setPosition(kParked);
    level_button->setPosition(kParked);
    nav_menu->setVisible(false);
    nav_menu->setEnabled(false);
}

// ------------------------------------------------------------- touches

template <class P>
void TeethScreen<P>::pickUp() {
    hint_sprite->stopAllActions();
    hint_sprite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, s()), ScaleTo::create(0.5f, screen::scaled(1.1, s())))));
    hint_sprite->runAction(MoveTo::create(0.5f, at(kHintShown)));
    mouth_sprite->setTexture(P::kOpenMouth);
    mouth_sprite->setZOrder(1);
}

template <class P>
void TeethScreen<P>::onTouchesBegan(const TouchSet& touches) {
    touch_location = screen::touchPoint(touches);
    auto hit = [this](const Node* node) { return node->boundingBox().contains(touch_location); };

    // The way out is tested before any tool; the rest of this touch still runs here.
    if (hit(next_view_button)) {
        audio().stopAllEffects();
        screen::playButtonSound();
        Director::instance().replaceScene(P::tongueScreen());
    }
    if (hit(brush_tool)) {
        pickUp();
        play_brush_sound = true;
        brush_in_hand->setPosition(brush_tool->getPosition());
        brush_tool->setVisible(false);
        brush_active = 1;
    }
    if (hit(shower_tool)) {
        pickUp();
        play_shower_sound = true;
        touch_start = touch_location;
        drag_offset = shower_tool->getPosition() - touch_start;
        shower_state = shower_state == 0 ? 1 : 3;
        schedule(&TeethScreen::water_anim_start, 0.2f);
    }
    if (hit(cavity_tool)) {
        pickUp();
        play_cavity_sound = true;
        cavity_tool_active = 1;
    }
    if (hit(germs_tool)) {
        pickUp();
        play_germs_sound = true;
        germs_tool_active = 1;
        germs_tool->setRotation(-90.f);
        germs_tool->runAction(RepeatForever::create(Animate::create(germ_remover_frames_.get())));
    }
    if (hit(black_dot_tool)) {
        pickUp();
        if constexpr (P::kDotRemoverTakesProbe) tool_probe->setPosition(at(517.f, 135.f));
        play_black_dot_sound = true;
        black_dot_tool_active = 1;
        black_dot_tool->setRotation(-90.f);
    }
    if (hit(red_dot_tool)) {
        pickUp();
        if constexpr (P::kDotRemoverTakesProbe) tool_probe->setPosition(at(517.f, 135.f));
        play_red_dot_sound = true;
        red_dot_tool_active = 1;
        red_dot_tool->setRotation(-90.f);
    }
    if (hit(black_dent_tool)) {
        pickUp();
        black_dent_tool_anim->setPosition(black_dent_tool->getPosition());
        black_dent_tool->setVisible(false);
        black_dent_tool_active = 1;
        // The release leaves it running: one animation at a time, not one more per pick-up.
        black_dent_tool_anim->stopAllActions();
        black_dent_tool_anim->runAction(RepeatForever::create(Animate::create(pliers_frames_.get())));
    }
    if (hit(water_remover_tool)) {
        pickUp();
        water_remover_effect_id = audio().playEffect("WATER_REMOVER.mp3", true);
        touch_start = touch_location;
        drag_offset = water_remover_tool->getPosition() - touch_start;
        water_remover_state = water_remover_state == 0 ? 1 : 3;
        schedule(&TeethScreen::suck_water, 0.2f);
    }
    if (hit(braces_upper_tool)) {
        pickUp();
        screen::playButtonSound();
        braces_state = 1;
    }
    if (braces_progress == 1 && hit(braces_lower_tool)) {
        pickUp();
        screen::playButtonSound();
        braces_state = 2;
    }
}

template <class P>
void TeethScreen<P>::onTouchesMoved(const TouchSet& touches) {
    touch_location = screen::touchPoint(touches);
    move_location = touch_location;
    const Touch* touch = touches.empty() ? nullptr : touches.front();

    if (brush_active == 1) moveBrush();
    else if (shower_state == 1 || shower_state == 3) moveShower();
    else if (cavity_tool_active == 1) moveDrill(touch);
    else if (germs_tool_active == 1) moveGermRemover();
    else if (black_dot_tool_active == 1) moveDotRemover(black_dot_tool, black_dot_frames_.get(), true);
    else if (red_dot_tool_active == 1) moveDotRemover(red_dot_tool, red_dot_frames_.get(), false);
    else if (black_dent_tool_active == 1) movePliers();
    else if (water_remover_state == 1 || water_remover_state == 3) moveWaterRemover();
    else if (braces_state == 1) moveUpperBraces();
    else if (braces_state == 2) moveLowerBraces();
}

template <class P>
void TeethScreen<P>::onTouchesEnded(const TouchSet& touches) {
    touch_location = screen::touchPoint(touches);
    if constexpr (P::kParkProbeAtEveryTouchEnd) tool_probe->setPosition(kParked);
    if (effects_resumed) {
        effects_resumed = false;
        audio().stopAllEffects();
    }
    // A tool dropped low near the tray flies back faster.
    tool_return_time = touch_location.y <= yAt(300.f) ? 0.25f : 0.5f;
    releaseTool();
    showWayOut();
}

template <class P>
void TeethScreen<P>::sendHintAway() {
    hint_sprite->stopAllActions();
    hint_sprite->runAction(MoveTo::create(0.5f, at(kHintAtRest)));
}

template <class P>
void TeethScreen<P>::sendToolHome(Sprite* tool, Vec2 home) {
    tool->stopAllActions();
    tool->runAction(MoveTo::create(tool_return_time, at(home)));
}

template <class P>
void TeethScreen<P>::releaseTool() {
    // The same order as the touch-moved dispatch: one release at most.
    if (brush_active == 1) {
        sendHintAway();
        sendToolHome(brush_tool, {536.f, 126.f});
        audio().stopAllEffects();
        audio().stopEffect(brush_effect_id);
        brush_tool->setVisible(true);
        brush_in_hand->setPosition(at(53600.f, 126000.f));
        brush_active = 0;
        tool_probe->setPosition(kParked);
    } else if (shower_state == 1 || shower_state == 3) {
        sendHintAway();
        bool foamGone = true;
        for (const Sprite* bubble : bubbles) foamGone = foamGone && bubble->getOpacity() == 0;
        if (foamGone) closeMouth();
        audio().stopAllEffects();
        audio().stopEffect(shower_effect_id);
        shower_state = 2;
        sendToolHome(shower_tool, {280.f, -50.f});
        // Held on into another task (a second finger changed it): it leaves the shelf to that task's tool.
        if (task_number != 3) shower_tool->setScale(0.f);
        unschedule(&TeethScreen::water_anim_start);
        shower_particles->setPosition(kParked);
        tool_probe->setPosition(kParked);
    } else if (cavity_tool_active == 1) {
        sendHintAway();
        sendToolHome(cavity_tool, {517.f, 135.f});
        audio().stopAllEffects();
        closeMouth();
        cavity_tool->setRotation(0.f);
        cavity_tool_active = 0;
        tool_probe->setPosition(kParked);
    } else if (germs_tool_active == 1) {
        sendHintAway();
        sendToolHome(germs_tool, {517.f, 135.f});
        audio().stopAllEffects();
        audio().stopEffect(germ_kill_effect_id);
        audio().stopEffect(germs_effect_id);
        closeMouth();
        germs_tool->setTexture("germs_remover_btn1.png");
        germs_tool->setRotation(0.f);
        germs_tool_active = 0;
        tool_probe->setPosition(kParked);
    } else if (black_dot_tool_active == 1) {
        sendHintAway();
        sendToolHome(black_dot_tool, {517.f, 135.f});
        audio().stopAllEffects();
        audio().stopEffect(black_dot_effect_id);
        closeMouth();
        black_dot_tool->setRotation(0.f);
        black_dot_tool->setTexture("blackdot_remover_btn1.png");
        unschedule(&TeethScreen::dot_remove);
        black_dot_tool_active = 0;
        tool_probe->setPosition(kParked);
    } else if (red_dot_tool_active == 1) {
        sendHintAway();
        sendToolHome(red_dot_tool, {517.f, 135.f});
        audio().stopAllEffects();
        audio().stopEffect(red_dot_effect_id);
        closeMouth();
        red_dot_tool->setRotation(0.f);
        red_dot_tool->setTexture("reddot_remover1.png");
        unschedule(&TeethScreen::red_remove);
        red_dot_tool_active = 0;
        tool_probe->setPosition(kParked);
    } else if (black_dent_tool_active == 1) {
        sendHintAway();
        sendToolHome(black_dent_tool, {517.f, 135.f});
        closeMouth();
        black_dent_tool->setVisible(true);
        black_dent_tool_anim->setPosition(kParked);
        black_dent_tool_active = 0;
        tool_probe->setPosition(kParked);
    } else if (water_remover_state == 1 || water_remover_state == 3) {
        sendHintAway();
        sendToolHome(water_remover_tool, {740.f, -50.f});
        closeMouth();
        if constexpr (P::kWaterReleaseStopsAll) audio().stopAllEffects();
        audio().stopEffect(water_remover_effect_id);
        water_remover_state = 2;
        if (task_number != 8) water_remover_tool->setScale(0.f);
        unschedule(&TeethScreen::suck_water);
        tool_probe->setPosition(kParked);
    } else if (braces_state == 1) {
        sendHintAway();
        braces_state = 0;
        if (braces_progress == 0) sendToolHome(braces_upper_tool, {504.f, 157.f});
        tool_probe->setPosition(kParked);
    } else if (braces_state == 2) {
        sendHintAway();
        braces_state = 3;
        if (braces_progress == 1) sendToolHome(braces_lower_tool, {504.f, 80.f});
        tool_probe->setPosition(kParked);
    }
}

// ---------------------------------------------------------------- drill

template <class P>
void TeethScreen<P>::moveDrill(const Touch* touch) {
    cavity_tool->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(-75.f, 110.f));
    const Vec2 cur = touch ? touch->getLocation() : touch_location;
    const Vec2 prev = touch ? touch->getPreviousLocation() : touch_location;

    // The drill sounds while its tip drills any cavity: the loop is resumed or
    // paused once, after every visible cavity has been worked.
    bool anyVisible = false;
    bool drilling = false;
    for (int i = 0; i < 6; ++i) {
        Sprite* cavity = cavities[i];
        if (!cavity->isVisible()) continue;
        anyVisible = true;
        if (!probeMeets(cavity)) continue;
        play_effects();
        if (cavity->getOpacity() > 0) {
            drilling = true;
            // Texture points are screen points while it stands at the centre.
            paint_texture->setPosition(at(512.f, 384.f));
            const BlendFunc blend{gl::ONE, gl::ONE_MINUS_SRC_ALPHA};
            paint_texture->setBlendFunc(blend);
            paint_brush->setBlendFunc(blend);
            cavity->setOpacity(static_cast<std::uint8_t>(cavity->getOpacity() > 5 ? cavity->getOpacity() - 5 : 0));
            drillStroke(cur, prev);
        } else {
            burstCavity(i);
        }
    }
    if (drilling) {
        audio().resumeEffect(cavity_effect_id);
    } else if (anyVisible) {
        audio().pauseEffect(cavity_effect_id);
    }
}

template <class P>
void TeethScreen<P>::drillStroke(Vec2 cur, Vec2 prev) {
    // Stamps one point apart, from the tip back toward where the tip was at the
    // previous event; all of them one batch in the texture.
    paint_texture->begin();
    const float d = cur.distance(prev);
    const Vec2 tip = tool_probe->getPosition();
    const Vec2 back = prev - cur;
    for (int k = 0; static_cast<float>(k) < d; ++k) {
        paint_brush->setPosition(tip + back * (static_cast<float>(k) / d));
        paint_texture->drawNode(paint_brush);
    }
    paint_texture->end();
}

template <class P>
void TeethScreen<P>::burstCavity(int i) {
    reset();
    paint_texture->setPosition(kParked);
    paint_brush->setPosition(kParked);
    const Vec2 where = cavities[i]->getPosition();
    for (Sprite* piece : cavity_pieces) piece->setPosition(where);
    cavities[i]->setVisible(false);
    cavities[i]->setOpacity(0);
    // Pieces 1 to 5 jump off the bottom of the window, each to its own spot.
    for (int k = 0; k < 5; ++k) {
        const auto x = static_cast<float>(sprout::random().nextU32() & 1023u);
        const auto height = static_cast<float>(sprout::random().nextU32() % 400u);
        cavity_pieces[k]->runAction(
            Sequence::create(Show::create(), JumpTo::create(1.5f, at(x, -200.f), height * y_factor, 1)));
    }
    addSparkle("cavity_star.plist", tool_probe->getPosition());
}

// ---------------------------------------------------------------- brush

template <class P>
void TeethScreen<P>::moveBrush() {
    brush_tool->setVisible(false);
    brush_tool->setPosition(touch_location);
    brush_in_hand->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(30.f, 140.f));
    // Foam grows on one bubble per movement: the first under the head not yet full.
    for (Sprite* bubble : bubbles) {
        if (!probeMeets(bubble)) continue;
        if (!effects_resumed) {
            effects_resumed = true;
            play_effects();
            audio().resumeAllEffects();
        }
        if (bubble->getOpacity() != 255) {
            bubble->setOpacity(static_cast<std::uint8_t>(bubble->getOpacity() < 250 ? bubble->getOpacity() + 5 : 255));
            return;
        }
    }
}

// --------------------------------------------------- shower and suction

template <class P>
void TeethScreen<P>::moveShower() {
    shower_tool->setScale(s());
    drag_position = move_location + drag_offset;
    shower_tool->setPosition(drag_position);
    const Vec2 spray = shower_tool->getPosition() + at(315.f, 320.f);
    tool_probe->setPosition(spray);
    shower_particles->setPosition(shower_tool->getPosition() + at(320.f, 310.f));
    // The shower never rises above its ceiling, whatever the grab offset.
    if (shower_tool->getPositionY() > yAt(300.f))
        shower_tool->setPosition(Vec2(touch_location.x - 160.f * x_factor, yAt(280.f)));
    if (spray.y > yAt(P::kSprayAbove)) {
        play_effects();
        audio().resumeAllEffects();
        tool_probe->setPosition(shower_tool->getPosition() + at(315.f, 320.f));
        shower_particles->setPosition(shower_tool->getPosition() + at(320.f, 310.f));
    } else {
        audio().pauseAllEffects();
        shower_particles->setPosition(kParked);
    }
    for (Sprite* bubble : bubbles)
        if (probeMeets(bubble))
            bubble->setOpacity(static_cast<std::uint8_t>(bubble->getOpacity() > 5 ? bubble->getOpacity() - 5 : 0));
}

template <class P>
void TeethScreen<P>::water_anim_start(float) {
    // Every tooth under the spray point lifts the water by one frame.
    for (int n = 1; n <= kWaterTeeth; ++n) {
        if (!probeMeets(tooth(n))) continue;
        water_sprite->setVisible(true);
        if (water_frame < kWaterFrames) {
            ++water_frame;
            setWaterFrame();
        }
    }
}

template <class P>
void TeethScreen<P>::moveWaterRemover() {
    water_remover_tool->setScale(s());
    drag_position = move_location + drag_offset;
    water_remover_tool->setPosition(drag_position);
    tool_probe->setPosition(water_remover_tool->getPosition() + at(-250.f, 350.f));
    if (water_remover_tool->getPositionY() > yAt(300.f)) water_remover_tool->setPosition(at(606.f, 250.f));
}

template <class P>
void TeethScreen<P>::suck_water(float) {
    for (int n = 1; n <= kWaterTeeth; ++n) {
        if (!probeMeets(tooth(n))) continue;
        if (--water_frame == 0) {
            water_frame = 1;
            water_sprite->setVisible(false);
        }
        setWaterFrame();
    }
}

// ---------------------------------------------------------------- germs

template <class P>
void TeethScreen<P>::moveGermRemover() {
    germs_tool->setScale(s());
    germs_tool->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(-10.f, 160.f));

    struct Germ {
        Sprite* germ;
        Sprite* plop;
        int tooth;
    };
    const Germ germs[3] = {{blue_germ, blue_plop, blue_germ_tooth},
                           {green_germ, green_plop, green_germ_tooth},
                           {purple_germ, purple_plop, purple_germ_tooth}};
    for (const Germ& g : germs) {
        if (g.tooth == 0) continue;
        if (!probeMeets(g.germ)) {
            audio().pauseEffect(germs_effect_id);
            continue;
        }
        play_effects();
        audio().resumeAllEffects();
        if (g.germ->getOpacity() != 0) {
            // A fading germ ends the event: the germs after it are not looked at.
            g.germ->setOpacity(static_cast<std::uint8_t>(g.germ->getOpacity() > 5 ? g.germ->getOpacity() - 5 : 0));
            return;
        }
        germ_kill_effect_id = audio().playEffect("GERMS_KILLING_FOR_DENT.mp3", false);
        g.germ->setPosition(kParked);
        g.germ->setOpacity(0);
        g.plop->runAction(ScaleTo::create(0.1f, s()));
        addSparkle("cavity_star.plist", tool_probe->getPosition());
        scheduleOnce(&TeethScreen::germ_plop_hide, 0.5f);
    }
}

template <class P>
void TeethScreen<P>::germ_plop_hide(float) {
    // Every plop goes, not only the last one shown.
    if (blue_germ_tooth) blue_plop->setScale(0.f);
    if (green_germ_tooth) green_plop->setScale(0.f);
    if (purple_germ_tooth) purple_plop->setScale(0.f);
}

// ------------------------------------------------- pliers and the panel

template <class P>
void TeethScreen<P>::movePliers() {
    if constexpr (P::kLocksPliers) {
        if (pliers_locked == 1) return;
    }
    black_dent_tool->setPosition(touch_location);
    black_dent_tool->setVisible(false);
    black_dent_tool_anim->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(10.f, 110.f));

    int* const replaced[3] = {&black_tooth1_replaced, &black_tooth2_replaced, &black_tooth3_replaced};
    Sprite* const areas[3] = {black_tooth1_probe, black_tooth2_probe, black_tooth3_probe};
    for (int i = 0; i < 3; ++i) {
        if (!black_teeth[i]->isVisible() || *replaced[i] != 0) continue;
        if (!probeMeets(areas[i])) continue;
        // Reached: the transparent backdrop keeps new touches from the screen
        // until the panel has come and gone.
        panel_background_menu->setPosition(centre());
        if (i == 0 && black_teeth_variant != 0) {
            // Frozen rather than removed: this and every later animation of the
            // in-hand pliers stay still.
            Director::instance().getActionManager().pauseTarget(black_dent_tool_anim);
        } else {
            black_dent_tool_anim->stopAllActions();
        }
        black_dent_tool_anim->setTexture(kPliersFrames[0]);
        black_dent_tool_active = 0;
        if constexpr (P::kLocksPliers) pliers_locked = 1;
        replaced_tooth_number = P::kBlackToothOver[i];
        schedule(&TeethScreen::wait, 1.0f);
    }
}

template <class P>
void TeethScreen<P>::wait(float) {
    unschedule(&TeethScreen::wait);
    display_TeethPanel();
}

template <class P>
void TeethScreen<P>::display_TeethPanel() {
    nav_menu->setEnabled(false);
    if constexpr (P::kPanelOpenReturnsPliers) {
        black_dent_tool->setVisible(true);
        black_dent_tool->setPosition(at(517.f, 135.f));
        black_dent_tool_anim->setPosition(kParked);
    }
    tool_probe->setPosition(kParked);

    panel_background_item->setNormalImage(Sprite::create("teeth_bg.png"));
    panel_background_item->setSelectedImage(Sprite::create("teeth_bg.png"));
    panel_background_menu->setPosition(centre());
    side_view_menu->setPosition(at(519.f, 445.f));
    panel_close_menu->setPosition(at(730.f, 620.f));
    for (MenuItemSprite* item : {side_view_item, panel_close_item})
        item->runAction(Sequence::create(ScaleTo::create(0.3f, s()), ScaleTo::create(0.1f, screen::scaled(1.2, s())),
                                         ScaleTo::create(0.1f, s())));
    display_teeth();
}

template <class P>
void TeethScreen<P>::display_teeth() {
    black_dent_tool_active = 0;
    for (int i = 0; i < 6; ++i) {
        thumbnail_menus[i]->setPosition(at(Common::kThumbnailAt[i]));
        thumbnail_items[i]->runAction(ScaleTo::create(Common::kThumbnailGrow[i], s()));
    }
}

template <class P>
void TeethScreen<P>::select_teeth(MenuItem* item) {
    screen::playButtonSound();
    const int choice = item ? item->getTag() - 1000 : -1;
    close_teethPanel();

    int* const replaced[3] = {&black_tooth1_replaced, &black_tooth2_replaced, &black_tooth3_replaced};
    int k = -1;
    for (int i = 0; i < 3; ++i)
        if (P::kBlackToothOver[i] == replaced_tooth_number) k = i;
    if (k < 0 || *replaced[k] != 0) return;
    if (choice < 0 || choice > 5) {
        log("select_teeth: no tooth choice %d", choice);
        return;
    }

    *replaced[k] = 1;
    tooth(replaced_tooth_number)->setVisible(false);
    const Vec2 where = black_teeth[k]->getPosition();
    removeChild(black_teeth[k]);
    black_teeth[k] = addSprite(format(P::kExtraTooth, choice), where, 3);
    addSparkle("cavity_star.plist", where);
}

template <class P>
void TeethScreen<P>::close_teethPanel() {
    sendHintAway();
    nav_menu->setEnabled(true);
    screen::playButtonSound();
    side_view_item->runAction(
        Sequence::create(ScaleTo::create(0.3f, screen::scaled(1.3, s())), ScaleTo::create(0.2f, 0.f)));
    panel_close_item->runAction(
        Sequence::create(ScaleTo::create(0.1f, screen::scaled(1.3, s())), ScaleTo::create(0.2f, 0.f)));
    if constexpr (P::kLocksPliers) pliers_locked = 0;
    if constexpr (!P::kPanelOpenReturnsPliers) black_dent_tool->setVisible(true);
    black_dent_tool->setPosition(at(517.f, 135.f));
    if constexpr (!P::kPanelOpenReturnsPliers) black_dent_tool_anim->setPosition(kParked);
    // The pliers answer the next drag without a new pick-up.
    black_dent_tool_active = 1;
    for (MenuItemSprite* thumbnail : thumbnail_items) thumbnail->runAction(ScaleTo::create(0.1f, 0.f));
    schedule(&TeethScreen::close_wait, 1.0f);
}

template <class P>
void TeethScreen<P>::close_wait(float) {
    unschedule(&TeethScreen::close_wait);
    for (Menu* menu : thumbnail_menus) menu->setPosition(kFarAway);
    panel_background_item->setNormalImage(Sprite::create("teeth_bgTrasparent.png"));
    panel_background_item->setSelectedImage(Sprite::create("teeth_bgTrasparent.png"));
    side_view_menu->setPosition(kParked);
    panel_background_menu->setPosition(kParked);
    panel_close_menu->setPosition(kParked);
}

// ----------------------------------------------------------------- dots

template <class P>
void TeethScreen<P>::moveDotRemover(Sprite* tool, Animation* frames, bool black) {
    tool->stopAllActions();
    tool->runAction(RepeatForever::create(Animate::create(frames)));
    // A sideways shake of 5 about the finger, restarted from every new point.
    tool->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(0.5f, touch_location + Vec2(5.f * x_factor, 0.f)), MoveTo::create(0.5f, touch_location))));
    tool->setScale(s());
    tool->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(-10.f, 160.f));
    if (black) schedule(&TeethScreen::dot_remove, 0.f);
    else schedule(&TeethScreen::red_remove, 0.f);
}

template <class P>
void TeethScreen<P>::dot_remove(float) {
    Sprite* const dots[3] = {black_dot1, black_dot3, black_dot5};
    const int on[3] = {black_dot1_tooth, black_dot3_tooth, black_dot5_tooth};
    removeDots(dots, on, 3, true);
}

template <class P>
void TeethScreen<P>::red_remove(float) {
    Sprite* const dots[4] = {red_dot1, red_dot3, red_dot2, red_dot4};
    const int on[4] = {red_dot1_tooth, red_dot3_tooth, red_dot2_tooth, red_dot4_tooth};
    removeDots(dots, on, 4, false);
}

template <class P>
void TeethScreen<P>::removeDots(Sprite* const* dots, const int* teethOf, int count, bool black) {
    for (int i = 0; i < count; ++i) {
        if (teethOf[i] == 0) continue;
        Sprite* dot = dots[i];
        if (!probeMeets(dot)) {
            // The boy's last black dot lets the sound run on a miss.
            const bool pauses = !black || i != 2 || P::kBlackDot5MissPauses;
            if (pauses) audio().pauseAllEffects();
            continue;
        }
        play_effects();
        audio().resumeAllEffects();
        if (dot->getOpacity() != 0) {
            dot->setOpacity(static_cast<std::uint8_t>(dot->getOpacity() > 5 ? dot->getOpacity() - 5 : 0));
            if (black) continue;  // black dots under the tip fade together
            return;               // a red dot fades alone
        }
        dot->setPosition(kParked);
        dot->setOpacity(0);
        addSparkle("cavity_star.plist", tool_probe->getPosition());
        if (black) unschedule(&TeethScreen::dot_remove);
    }
}

// --------------------------------------------------------------- braces

template <class P>
void TeethScreen<P>::moveUpperBraces() {
    if (braces_progress != 0) return;  // fitted, they stay
    braces_upper_tool->setPosition(touch_location);
    if (!braces_upper_tool->boundingBox().intersects(tooth(5)->boundingBox())) return;
    braces_progress = 1;
    braces_upper_tool->setPosition(at(P::kUpperBracesFitAt));
    audio().playEffect("braces.mp3", false);
    addSparkle("brace_particle.plist", at(543.f, 505.f));
}

template <class P>
void TeethScreen<P>::moveLowerBraces() {
    if (braces_progress != 1) return;
    braces_lower_tool->setPosition(touch_location);
    if (!braces_lower_tool->boundingBox().intersects(tooth(13)->boundingBox())) return;
    teeth_done = 1;
    braces_progress = 2;
    braces_lower_tool->setPosition(at(P::kLowerBracesFitAt));
    audio().playEffect("braces.mp3", false);
    addSparkle("brace_particle.plist", at(543.f, 505.f));
}

template class TeethScreen<GirlPatient>;
template class TeethScreen<BoyPatient>;

}  // namespace teeth
