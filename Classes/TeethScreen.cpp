/*
 * Runs nine treatment tasks on one mouth, for whichever patient record it was given. init() builds
 * every task's nodes at once; those not yet needed wait at scale 0, hidden or off the screen, and
 * are later moved or grown instead of created. The arrows change task_number and swap tools by
 * table, while the tooth panel opens through wait(), replaces a black tooth on a choice and is
 * cleared away one second after closing. The guide judges progress from the nodes' visibility,
 * opacity and position, so changing those also changes what counts as treated.
 */
#include "TeethScreen.h"

#include <string>

#include "ScreenCommon.h"
#include "SoundState.h"
#include "TeethScreenParts.h"
#include "actions/action.h"
#include "base/log.h"
#include "base/random.h"
#include "demoClass.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "render/render_texture.h"
#include "render/texture_cache.h"

using namespace sprout;
using namespace teeth::parts;

namespace teeth {

namespace {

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
    // The arrows change state just at the ends of the task list: on means enabled at opacity 255,
    // off means disabled at opacity 100.
    kPrevOn = 1u << 5,
    kPrevOff = 1u << 6,
    kNextOn = 1u << 7,
    kNextOff = 1u << 8,
};
// Going on from task n is kForward[n - 1]; going back from task n is kBack[n - 2].
constexpr unsigned kForward[8] = {kPrevOn, 0, kClearFoam | kCloseMouth | kGermsHome, 0, kCloseMouth, 0, 0, kNextOff};
// Going back from 9 uses the last entry, kBack[7], which undoes kNextOff and clears the braces so
// that task 9 starts afresh when entered again.
constexpr unsigned kBack[8] = {kClearFoam | kCloseMouth | kPrevOff, 0, 0, kGermsHome, 0, 0, 0,
                               kCloseMouth | kHintToRest | kBracesOff | kNextOn};

// The remover sequences end on the picture their tool was created with, so the tool looks at rest
// when one has run through.
constexpr const char* kGermRemoverFrames[] = {"germs_remover_btn1.png", "germs_remover_btn2.png",
                                              "germs_remover_btn1.png", "germs_remover_btn2.png",
                                              "germs_remover_btn1.png", "germs_remover_btn2.png",
                                              "germs_remover_btn1.png"};
constexpr const char* kBlackDotRemoverFrames[] = {"blackdot_remover_btn1.png", "blackdot_remover_btn2.png",
                                                  "blackdot_remover_btn1.png"};
constexpr const char* kRedDotRemoverFrames[] = {"reddot_remover1.png", "reddot_remover2.png", "reddot_remover1.png"};

// The array length is deduced, so a frame can be added to a table without changing a count
// elsewhere.
template <std::size_t N>
Animation* framesOf(const char* const (&files)[N], float delay) {
    return Animation::create(std::vector<std::string>(files, files + N), delay);
}

// One fresh random value per choice, reduced as the table says.
int choose(Draw d) { return d.apply(sprout::random().nextU32()); }

}  // namespace

TeethScreen::TeethScreen(const Patient& patient) : patient_(patient) {}

TeethScreen::~TeethScreen() = default;

// ------------------------------------------------------------------ creation

bool TeethScreen::init() {
    // When the base layer fails, nothing has been built yet and the caller just gets false.
    if (!Layer::init()) return false;
    // Water frames count from 1, while water_textures_ is indexed from 0; setWaterFrame() does the
    // subtraction.
    water_frame = 1;
    next_thumbnail_tag = 1000;
    menu_closed = 1;
    task_number = 1;
    setTouchEnabled(true);
    setKeypadEnabled(true);

    win_size = Director::instance().getWinSize();
    // The factor is 1/1024, so a window of 2048 x 1536 gives 2 for both axes. Both factors must be
    // set before the builders run, because they scale positions and sizes with them.
    x_factor = win_size.width * 0.0009765625f;
    y_factor = win_size.height / 768.f;

    TextureCache& cache = TextureCache::instance();
    // All water pictures are held from the start, so a change of water level swaps a texture and
    // loads no file. File numbers run from 1.
    for (int i = 0; i < kWaterFrames; ++i) water_textures_[i] = cache.addImage(format(patient_.waterFrame, i + 1));
    germ_remover_frames_ = framesOf(kGermRemoverFrames, 0.1f);
    pliers_frames_ = framesOf(kPliersFrames, 1.0f);
    black_dot_frames_ = framesOf(kBlackDotRemoverFrames, 0.1f);
    red_dot_frames_ = framesOf(kRedDotRemoverFrames, 0.1f);

    // The order matters. Dots and germs read the positions of the teeth, so the teeth come first,
    // and nodes of equal z are drawn in the order they were added. The guide comes last because it
    // needs the shelf and must put its markers, also at z 20000, over the tools.
    buildMouthAndMenus();
    buildTeeth();
    buildShelfAndNavigation();
    buildBlackTeethAndCavities();
    buildDotsAndGerms();
    buildBubbles();
    buildTools();
    buildPanelChoicesAndHint();
    buildGuide();

    demoClass::QEVPromotion_ShowHomeScreenPopup(false);
    return true;
}

// The position is in window points, so design points go through at() first. With plainScale false
// the sprite keeps its own scale and the caller sets one. The sprite becomes a child of this
// layer, and the returned pointer is for later access.
Sprite* TeethScreen::addSprite(const std::string& file, Vec2 position, int z, bool plainScale) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    if (plainScale) sprite->setScale(x_factor, y_factor);
    addChild(sprite, z);
    return sprite;
}

void TeethScreen::buildMouthAndMenus() {
    // 1: the closed face over everything below the shelf.
    mouth_sprite = addSprite(patient_.closedMouth, centre(), 6);

    // 2 to 6: the top-left menu. Only the level button stands where it can be
    // touched; the drop-down's other items wait far to the left.
    sound_button = screen::makeSoundButton(screen::Factors{x_factor, y_factor}, [this](MenuItem*) { SoundAction(); });
    sound_button->setPosition(at(patient_.soundButtonAt));
    sound_button->setVisible(false);
    sound_button->setEnabled(false);

    settings_button = MenuItemSprite::create("setting.png", "setting.png", [this](MenuItem*) { menu_selection(); });
    settings_button->setScale(x_factor, y_factor);
    settings_button->setPosition(at(patient_.settingsButtonAt));
    // The next arrow also has tag 101. That does no harm, as this item's callback takes no notice
    // of its tag.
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
    sound::applyTo(sound_button);

    // 7 to 9: the tooth panel, parked until the pliers reach a black tooth.
    panel_background_item = MenuItemSprite::create("teeth_bgTrasparent.png", "teeth_bgTrasparent.png");
    // The background starts with a transparent picture; display_TeethPanel() puts in the visible
    // one and close_wait() takes it out again.
    panel_background_item->setScale(x_factor, y_factor);
    panel_background_menu = Menu::create({panel_background_item});
    panel_background_menu->setPosition(kParked);
    addChild(panel_background_menu, 21000);

    side_view_item = MenuItemSprite::create("teeth_sideview.png", "teeth_sideview.png");
    // Starts at 0 so that opening the panel can grow it; closing shrinks it back to 0 for the next
    // time.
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
    // Visibility stands for water in the mouth: waterLeft() and rinseLeft() read it, so it must
    // stay hidden until there is some.
    water_sprite->setVisible(false);
    addChild(water_sprite, 2);
    // The gums share z 3 with the teeth but are added before them, which keeps the teeth in front.
    lips2_sprite = addSprite(patient_.lips[0], centre(), 3);
    lips3_sprite = addSprite(patient_.lips[1], centre(), 3);
}

void TeethScreen::buildTeeth() {
    // 13, 14: both rows, built at a neutral point and moved once all exist.
    const int count = patient_.teethAt.count;
    teeth.assign(static_cast<std::size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const bool upper = i < patient_.upperTeeth;
        // File numbers run on through both rows and do not restart at the lower one: for the girl
        // i = 8 is the first lower tooth and loads teeth9_dwn.png.
        teeth[i] = addSprite(format(upper ? patient_.upperTooth : patient_.lowerTooth, i + 1), kParked, 3);
    }
    for (int i = 0; i < count; ++i) teeth[i]->setPosition(at(patient_.teethAt[i]));

    // With a count of 0 the loop does nothing. For the boy i = 10 is the first lower highlight and
    // loads teeth11_dwn_white_boy.png.
    for (int i = 0; i < patient_.whiteTeethAt.count; ++i) {
        const bool upper = i < patient_.upperWhiteTeeth;
        white_teeth.push_back(addSprite(format(upper ? patient_.upperWhiteTooth : patient_.lowerWhiteTooth, i + 1),
                                        at(patient_.whiteTeethAt[i]), 3));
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

void TeethScreen::buildShelfAndNavigation() {
    shelf_sprite = addSprite("shelf.png", at(512.f, 129.f), patient_.shelfZ);

    next_button = MenuItemSprite::create("NEXT.png", "NEXT.png", [this](MenuItem* item) { Next_Prev_Action(item); });
    next_button->setScale(s());
    // Next_Prev_Action() tells the arrows apart by tag: 101 goes forward, 102 goes back.
    next_button->setTag(101);
    prev_button = MenuItemSprite::create("PRE.png", "PRE.png", [this](MenuItem* item) { Next_Prev_Action(item); });
    prev_button->setScale(s());
    prev_button->setTag(102);
    // Task 1 has no task before it, so the arrow starts in the state kPrevOff would give it.
    prev_button->setEnabled(false);
    prev_button->setOpacity(100);

    nav_menu = Menu::create({prev_button, next_button});
    nav_menu->alignItemsHorizontallyWithPadding(700.f * x_factor);
    nav_menu->setPosition(at(512.f, 130.f));
    addChild(nav_menu, 6);
}

void TeethScreen::buildBlackTeethAndCavities() {
    const Vec2 neutral = at(536.f, 126.f);

    for (int i = 0; i < 3; ++i) {
        black_teeth[i] = addSprite(format(patient_.blackTooth, i + 1), neutral, 4);
        black_teeth[i]->setVisible(false);
    }
    for (int i = 0; i < 3; ++i) black_teeth[i]->setPosition(at(patient_.blackTeethAt[i]));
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
        // The sum of both factors makes a piece about twice the plain size: 2 when each factor is
        // 1.
        cavity_pieces[i]->setScale(x_factor + y_factor);
        cavity_pieces[i]->setVisible(false);
    }
    for (int i = 0; i < 6; ++i) cavities[i]->setPosition(at(patient_.cavityAt[i]));
    // 0 shows the patient's two; v shows cavities v to 6.
    cavity_variant = choose(mod(5));
    for (int i = 0; i < 6; ++i) {
        const bool shown = cavity_variant == 0 ? (i == patient_.cavityVariant0[0] || i == patient_.cavityVariant0[1])
                                               : i + 1 >= cavity_variant;
        cavities[i]->setVisible(shown);
    }
}

void TeethScreen::buildDotsAndGerms() {
    // A dot or germ exists only on a non-zero draw, on the centre of its tooth.
    auto onTooth = [this](const char* file, int number) { return addSprite(file, tooth(number)->getPosition(), 3); };

    // One number says both whether the dot exists and which tooth it is on. After a 0 no sprite is
    // made, so the number must be tested before the pointer is used, as the guide does. Nothing
    // keeps the draws apart: two dots may share a tooth.
    black_dot1_tooth = choose(patient_.blackDotDraws[0]);
    black_dot3_tooth = choose(patient_.blackDotDraws[1]);
    black_dot5_tooth = choose(patient_.blackDotDraws[2]);
    if (black_dot1_tooth) black_dot1 = onTooth("black_dot1.png", black_dot1_tooth);
    if (black_dot3_tooth) black_dot3 = onTooth("black_dot3.png", black_dot3_tooth);
    if (black_dot5_tooth) black_dot5 = onTooth("black_dot5.png", black_dot5_tooth);

    // The draws go to dots 1, 3, 2 and 4 in that order, so redDotDraws[1] belongs to dot 3 and
    // redDotDraws[2] to dot 2. Example: the girl's last draw is mask(15), and a random 37 gives 37
    // & 15 = 5, putting red dot 4 on tooth 5.
    red_dot1_tooth = choose(patient_.redDotDraws[0]);
    red_dot3_tooth = choose(patient_.redDotDraws[1]);
    red_dot2_tooth = choose(patient_.redDotDraws[2]);
    red_dot4_tooth = choose(patient_.redDotDraws[3]);
    if (red_dot1_tooth) red_dot1 = onTooth("red_dot1.png", red_dot1_tooth);
    if (red_dot3_tooth) red_dot3 = onTooth("red_dot3.png", red_dot3_tooth);
    if (red_dot2_tooth) red_dot2 = onTooth("red_dot2.png", red_dot2_tooth);
    if (red_dot4_tooth) red_dot4 = onTooth("red_dot4.png", red_dot4_tooth);

    blue_germ_tooth = choose(patient_.germDraws[0]);
    green_germ_tooth = choose(patient_.germDraws[1]);
    purple_germ_tooth = choose(patient_.germDraws[2]);
    // The germ and plop pointers are taken by reference so that one routine can fill the fields of
    // each colour.
    auto makeGerm = [this](const char* colour, int number, Sprite*& germ, Sprite*& plop) {
        const Vec2 where = tooth(number)->getPosition();
        const std::string first = std::string(colour) + "_teeth1.png";
        germ = addSprite(first, where, 5);
        germ->runAction(RepeatForever::create(
            Animate::create(Animation::create({first, std::string(colour) + "_teeth2.png"}, 0.5f))));
        // The plop waits on the germ's point at scale 0, ready to be grown there.
        plop = addSprite(std::string(colour) + "_plop.png", where, 5, false);
        plop->setScale(0.f);
    };
    if (blue_germ_tooth) makeGerm("blue", blue_germ_tooth, blue_germ, blue_plop);
    if (green_germ_tooth) makeGerm("green", green_germ_tooth, green_germ, green_plop);
    if (purple_germ_tooth) makeGerm("purple", purple_germ_tooth, purple_germ, purple_plop);
}

void TeethScreen::buildBubbles() {
    const int count = patient_.bubbles.count;
    for (int i = 0; i < count; ++i) {
        bubbles.push_back(addSprite("brush_bubble.png", at(536.f, 126.f), 20000, false));
        // Opacity is the measure of brushing: foamToMake() wants every bubble at 255 and
        // rinseLeft() wants every bubble back at 0.
        bubbles[i]->setOpacity(0);
    }
    for (int i = 0; i < count; ++i) {
        const Bubble& b = patient_.bubbles[i];
        bubbles[i]->setPosition(at(b.x, b.y));
        // A factor of 0 has to be caught here, since multiplying by it would leave the bubble
        // without size.
        if (b.k == 0.f) bubbles[i]->setScale(x_factor, y_factor);
        else bubbles[i]->setScale(s() * b.k);
    }
    // Each pulses about the scale it has now; invisible until brushed.
    for (Sprite* bubble : bubbles) {
        // Read after the loop above has set the final scale; taken earlier, the pulse would bring
        // the bubble back to the wrong size.
        const float current = bubble->getScale();
        // The swing is a tenth of s() whatever the bubble's own size: with s() = 1, a bubble of
        // 0.5 goes to 0.6 and back in two seconds.
        bubble->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.f, current + s() * 0.1f),
                                                                 ScaleTo::create(1.f, current))));
    }
    // At z 4 this layer covers the teeth at z 3, and the black teeth too, which share z 4 but were
    // added earlier.
    lips4_sprite = addSprite(patient_.lips[2], centre(), 4);
}

void TeethScreen::buildTools() {
    // Tools start at scale 0 and are grown by showTool() when their task comes up. The homes given
    // here match those in kShelf, to which Hide_button() returns the tools; change both together.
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

    tool_probe = addSprite(patient_.toolProbe, at(517.f, -600.f), 100);
    // The probe is a hit area, never meant to be seen: probeMeets() uses its bounding box, which
    // does not depend on visibility.
    tool_probe->setVisible(false);
    // These probes mark where each black tooth can be gripped, at points slightly different from
    // the pictures' own.
    auto probe = [this](Vec2 where) {
        Sprite* p = addSprite("black_dot4.png", at(where), 100);
        p->setVisible(false);
        return p;
    };
    black_tooth1_probe = probe(patient_.blackToothProbeAt[0]);
    black_tooth3_probe = probe(patient_.blackToothProbeAt[2]);
    black_tooth2_probe = probe(patient_.blackToothProbeAt[1]);

    // Full size from the start, unlike the other shelf tools, because the screen opens on task 1.
    cavity_tool = addSprite("cavity_remover_btn.png", at(517.f, 135.f), 20000);
    germs_tool = tool("germs_remover_btn1.png", {517.f, 135.f});
    black_dent_tool = tool("black_dent_remover_btn.png", {517.f, 135.f});
    // The animated pliers wait below the screen as a separate sprite from the pliers on the shelf.
    black_dent_tool_anim = addSprite("black_dent_remover_ani1.png", at(517.f, -600.f), 20000);
    black_dot_tool = tool("blackdot_remover_btn1.png", {517.f, 135.f});
    red_dot_tool = tool("reddot_remover1.png", {517.f, 135.f});
    water_remover_tool = tool("remove_water.png", {740.f, -50.f});
    braces_upper_tool = tool(patient_.braces[0], {504.f, 157.f});
    braces_lower_tool = tool(patient_.braces[1], {504.f, 80.f});
}

void TeethScreen::buildPanelChoicesAndHint() {
    for (int i = 0; i < 6; ++i) {
        const std::string picture = format(patient_.thumbnail, i);
        thumbnail_items[i] = MenuItemSprite::create(picture, picture, [this](MenuItem* item) { select_teeth(item); });
        thumbnail_items[i]->setScale(0.f);
        // Tags run from 1000 to 1005 in step with i, and select_teeth() subtracts 1000 to get the
        // choice back.
        thumbnail_items[i]->setTag(next_thumbnail_tag++);
        // Each choice has a menu of its own, so it can be placed by moving the menu while the item
        // itself grows and shrinks.
        thumbnail_menus[i] = Menu::create({thumbnail_items[i]});
        thumbnail_menus[i]->setPosition(kParked);
        addChild(thumbnail_menus[i], 21000);
    }
    hint_sprite = addSprite(kTaskHint[0], at(kHintAtRest), 6);
    next_view_button = addSprite("next_view.png", kParked, 200000);
}

// ------------------------------------------------------------- state dump

void TeethScreen::describe(ScreenState& out) const { SCREEN_DUMP(TEETH_SCREEN_FIELDS); }

// ------------------------------------------------------- shared routines

void TeethScreen::Reset_Flag() {
    // This lowers flags and moves no sprite, so a tool in the hand has to be put back separately.
    brush_active = 0;
    germs_tool_active = 0;
    cavity_tool_active = 0;
    black_dot_tool_active = 0;
    red_dot_tool_active = 0;
    black_dent_tool_active = 0;
    // Sound requests still waiting are dropped as well; a loop already playing is not stopped
    // here.
    play_brush_sound = play_cavity_sound = play_shower_sound = false;
    play_germs_sound = play_black_dot_sound = play_red_dot_sound = false;
}

void TeethScreen::reset() {
    paint_texture->clear(Color4F{0.f, 0.f, 0.f, 0.f});
    paint_texture->begin();
    paint_texture->end();
}

void TeethScreen::play_effects() {
    // The first pending request wins; one sound at most per call.
    struct Request {
        // Member pointers let one loop handle every tool's request flag and sound id.
        bool TeethScreen::*pending;
        unsigned TeethScreen::*id;
        const char* file;
    };
    // The order of the rows is the priority: a waiting brush request is served before one for the
    // shower.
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
        // The returned id is stored per tool so that its looping sound can be addressed later.
        this->*r.id = audioEngine().playEffect(r.file, true);
        // Cleared at once, otherwise the next call would start a second copy of the loop. Requests
        // further down stay pending and are looked at in the next call.
        this->*r.pending = false;
        return;
    }
}

bool TeethScreen::probeMeets(const Node* target) const {
    // Parked, the probe meets nothing, not even the removed dots and germs parked at the same point.
    if (tool_probe->getPosition() == kParked) return false;
    // A null target meets nothing. The test compares bounding boxes, so it also works on hidden
    // nodes.
    return target && tool_probe->boundingBox().intersects(target->boundingBox());
}

void TeethScreen::addSparkle(const char* file, Vec2 where) {
    ParticleSystem* sparkle = ParticleSystem::create(file);
    sparkle->setPosition(where);
    sparkle->setScale(x_factor, y_factor);
    addChild(sparkle, 100);
}

void TeethScreen::setWaterFrame() {
    // water_frame must lie between 1 and kWaterFrames, or the index leaves the array.
    water_sprite->setTexture(water_textures_[water_frame - 1].get());
}

void TeethScreen::showTool(Sprite* tool) {
    tool->runAction(EaseInOut::create(ScaleTo::create(0.5f, s()), 1.f));
}

void TeethScreen::closeMouth() {
    mouth_sprite->setTexture(patient_.closedMouth);
    // At z 5 the closed face covers the water, gums and teeth, which stand at z 2 to 4.
    mouth_sprite->setZOrder(5);
}

// ------------------------------------------------ tasks and navigation

const TeethScreen::ShelfTool TeethScreen::kShelf[10] = {
        {&TeethScreen::cavity_tool, 1, {517.f, 135.f}},       {&TeethScreen::brush_tool, 2, {536.f, 126.f}},
        {&TeethScreen::shower_tool, 3, {280.f, -50.f}},       {&TeethScreen::germs_tool, 4, {517.f, 135.f}},
        {&TeethScreen::black_dent_tool, 5, {517.f, 135.f}},   {&TeethScreen::black_dot_tool, 6, {517.f, 135.f}},
        {&TeethScreen::red_dot_tool, 7, {517.f, 135.f}},      {&TeethScreen::water_remover_tool, 8, {740.f, -50.f}},
        {&TeethScreen::braces_upper_tool, 9, {504.f, 157.f}}, {&TeethScreen::braces_lower_tool, 9, {504.f, 80.f}},
};

// Sends all ten tools home without changing their scale; making the old ones vanish is left to
// Next_Prev_Action(). Actions are stopped first, since a move still running would carry a tool
// away from its home again.
void TeethScreen::Hide_button() {
    for (const ShelfTool& t : kShelf) {
        Sprite* tool = this->*t.tool;
        tool->stopAllActions();
        tool->setPosition(at(t.home));
    }
}

void TeethScreen::Next_Prev_Action(MenuItem* item) {
    audioEngine().stopAllEffects();
    // A tool that another finger holds is let go of with its flag, as its
    // release would: the dot removers' frame callbacks stop, the brush and the
    // pliers show on the shelf again instead of staying in the hand, and the
    // turned tools turn back.
    letGoOfHeldTools();
    Reset_Flag();
    reset();
    paint_brush->setPosition(kParked);
    // menu_selection() toggles, so it is called just when the drop-down is open; otherwise it
    // would open the menu.
    if (menu_closed == 0) menu_selection();
    // Played after stopAllEffects(), which would have cut it off.
    audioEngine().playEffect("Next_Click_Sound.mp3", false);

    // A null item gets tag 0 and leaves two lines further on, after the clean-up above has been
    // done.
    const int tag = item ? item->getTag() : 0;
    if (tag == 101) hint_sprite->setTexture("BRUSH_WITH_BUBBLES.png");
    if (tag != 101 && tag != 102) return;
    item->runAction(screen::pressWobble(s()));

    const bool forward = tag == 101;
    const int from = task_number;
    const int to = forward ? from + 1 : from - 1;
    // This check must precede the table look-up: going on from 9 would read kForward[8] and going
    // back from 1 would read kBack[-1], both outside the arrays.
    if (to < 1 || to > 9) return;
    const unsigned extra = forward ? kForward[from - 1] : kBack[from - 2];

    hint_sprite->setTexture(kTaskHint[to - 1]);
    task_number = to;
    // Must run before the new tool is shown, because it stops all actions on the shelf tools and
    // would end the growth showTool() starts.
    Hide_button();

    if (extra & kClearFoam)
        for (Sprite* bubble : bubbles) bubble->setOpacity(0);
    if (extra & kCloseMouth) closeMouth();
    if (extra & kGermsHome) germs_tool->runAction(MoveTo::create(tool_return_time, at(517.f, 135.f)));
    if (extra & kHintToRest) hint_sprite->setPosition(at(kHintAtRest));
    // With progress at 0 the guide points at the upper braces again.
    if (extra & kBracesOff) braces_state = braces_progress = 0;
    if (extra & (kPrevOn | kPrevOff)) {
        prev_button->setEnabled((extra & kPrevOn) != 0);
        prev_button->setOpacity((extra & kPrevOn) ? 255 : 100);
    }
    if (extra & (kNextOn | kNextOff)) {
        next_button->setEnabled((extra & kNextOn) != 0);
        next_button->setOpacity((extra & kNextOn) ? 255 : 100);
    }
    // Both loops run through the whole table without stopping at a match, because task 9 owns two
    // rows, the upper and the lower braces.
    for (const ShelfTool& t : kShelf)
        if (t.task == from) (this->*t.tool)->setScale(0.f);
    for (const ShelfTool& t : kShelf)
        if (t.task == to) showTool(this->*t.tool);
}

void TeethScreen::menu_selection() {
    // Sound, home and level items, in that order.
    static constexpr Vec2 kOpenAt[3] = {{-400.f, -30.f}, {-400.f, 80.f}, {-400.f, -150.f}};
    screen::toggleDropDown({settings_button, {sound_button, home_button, level_button}}, kOpenAt,
                           screen::Factors{x_factor, y_factor}, menu_closed);
}

// A tool another finger still holds goes with the screen, and so does its loop.
void TeethScreen::level_action() { screen::leave(patient_.id, flow::Trigger::Level, true); }

// The patient's id tells the flow which of the two screens is being left, since this one class
// serves both.
void TeethScreen::home_action() { screen::leave(patient_.id, flow::Trigger::Home, true); }

void TeethScreen::SoundAction() { sound::toggle(sound_button, screen::pressDip(s())); }

void TeethScreen::onBackKey() { screen::leave(patient_.id, flow::Trigger::Back, false); }

// Does nothing until teeth_done is 1. Then the next-view button takes over and the shelf, hint,
// arrows and menu items leave the screen.
void TeethScreen::showWayOut() {
    if (teeth_done != 1) return;
    next_view_button->setPosition(at(929.f, 630.f));
    // The position is reset and the old swing stopped before a new one starts, so a repeated call
    // neither stacks two movements nor lets the resting point drift.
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

void TeethScreen::wait(float) {
    // The timer repeats until removed, so it is cancelled first to open the panel once.
    unschedule(&TeethScreen::wait);
    display_TeethPanel();
}

void TeethScreen::display_TeethPanel() {
    // The arrows are off while the panel is open, so the task cannot change under it;
    // close_teethPanel() turns them on again.
    nav_menu->setEnabled(false);
    // For the girl the pliers return to the shelf now; for the boy close_teethPanel() does it.
    if (patient_.panelOpenReturnsPliers) {
        black_dent_tool->setVisible(true);
        black_dent_tool->setPosition(at(517.f, 135.f));
        black_dent_tool_anim->setPosition(kParked);
    }
    // Parked, the probe no longer meets the black tooth behind the panel.
    tool_probe->setPosition(kParked);

    panel_background_item->setNormalImage(Sprite::create("teeth_bg.png"));
    panel_background_item->setSelectedImage(Sprite::create("teeth_bg.png"));
    // Moving this menu away from kParked is also what makes guideNow() report the screen as busy.
    panel_background_menu->setPosition(centre());
    side_view_menu->setPosition(at(519.f, 445.f));
    panel_close_menu->setPosition(at(730.f, 620.f));
    // Each item grows to full size in 0.3 s, overshoots to 1.2 times and settles, 0.5 s in all.
    for (MenuItemSprite* item : {side_view_item, panel_close_item})
        item->runAction(Sequence::create(ScaleTo::create(0.3f, s()), ScaleTo::create(0.1f, screen::scaled(1.2, s())),
                                         ScaleTo::create(0.1f, s())));
    display_teeth();
}

void TeethScreen::display_teeth() {
    // The pliers do not respond while a tooth is being chosen; closing the panel activates them
    // again.
    black_dent_tool_active = 0;
    for (int i = 0; i < 6; ++i) {
        thumbnail_menus[i]->setPosition(at(Common::kThumbnailAt[i]));
        // The growth times rise from 0.5 to 0.72 s, so the six choices reach full size one after
        // another.
        thumbnail_items[i]->runAction(ScaleTo::create(Common::kThumbnailGrow[i], s()));
    }
}

void TeethScreen::select_teeth(MenuItem* item) {
    screen::playButtonSound();
    const int choice = item ? item->getTag() - 1000 : -1;
    // The panel closes before the choice is checked, so a tap that is then rejected still closes
    // it.
    close_teethPanel();

    // Pointers to the three flags, so the one found by the search can be both tested and set.
    int* const replaced[3] = {&black_tooth1_replaced, &black_tooth2_replaced, &black_tooth3_replaced};
    int k = -1;
    // Finds the black tooth lying over the tooth being replaced: for the girl, tooth 16 gives k =
    // 1, which is black tooth 2.
    for (int i = 0; i < 3; ++i)
        if (patient_.blackToothOver[i] == replaced_tooth_number) k = i;
    // An unknown tooth or one already replaced is left alone. This also stops a second tap, made
    // while the thumbnails are still shrinking, from replacing the tooth twice.
    if (k < 0 || *replaced[k] != 0) return;
    if (choice < 0 || choice > 5) {
        log("select_teeth: no tooth choice %d", choice);
        return;
    }

    *replaced[k] = 1;
    // The ordinary tooth underneath is hidden so that it does not show behind the new one.
    tooth(replaced_tooth_number)->setVisible(false);
    // The position is copied before the node is removed, as the pointer should not be used after
    // that.
    const Vec2 where = black_teeth[k]->getPosition();
    removeChild(black_teeth[k]);
    // The slot now holds the new tooth, which is visible too; the flag set above is what keeps
    // blackTeethLeft() from counting it as untreated.
    black_teeth[k] = addSprite(format(patient_.extraTooth, choice), where, 3);
    addSparkle("cavity_star.plist", where);
    // Checked last, when the flag and the slot both show the new state.
    guide_->check(guideNow());
}

void TeethScreen::close_teethPanel() {
    sendHintAway();
    nav_menu->setEnabled(true);
    screen::playButtonSound();
    // A short swell to 1.3 times, then down to 0, the scale from which the next opening grows.
    side_view_item->runAction(
        Sequence::create(ScaleTo::create(0.3f, screen::scaled(1.3, s())), ScaleTo::create(0.2f, 0.f)));
    panel_close_item->runAction(
        Sequence::create(ScaleTo::create(0.1f, screen::scaled(1.3, s())), ScaleTo::create(0.2f, 0.f)));
    // The lock is released for the boy alone, whose record sets locksPliers.
    if (patient_.locksPliers) pliers_locked = 0;
    if (!patient_.panelOpenReturnsPliers) black_dent_tool->setVisible(true);
    black_dent_tool->setPosition(at(517.f, 135.f));
    if (!patient_.panelOpenReturnsPliers) black_dent_tool_anim->setPosition(kParked);
    // The pliers answer the next drag without a new pick-up.
    black_dent_tool_active = 1;
    for (MenuItemSprite* thumbnail : thumbnail_items) thumbnail->runAction(ScaleTo::create(0.1f, 0.f));
    // The menus are moved away one second later, so the shrinking, which takes at most 0.5 s, can
    // be seen to its end.
    schedule(&TeethScreen::close_wait, 1.0f);
}

void TeethScreen::close_wait(float) {
    // Cancelled at the first call, otherwise it would go on every second and clear away a panel
    // opened later.
    unschedule(&TeethScreen::close_wait);
    for (Menu* menu : thumbnail_menus) menu->setPosition(kFarAway);
    panel_background_item->setNormalImage(Sprite::create("teeth_bgTrasparent.png"));
    panel_background_item->setSelectedImage(Sprite::create("teeth_bgTrasparent.png"));
    side_view_menu->setPosition(kParked);
    // From here on guideNow() no longer counts the panel as open.
    panel_background_menu->setPosition(kParked);
    panel_close_menu->setPosition(kParked);
}

}  // namespace teeth
