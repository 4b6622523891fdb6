// The teeth screen as it is created: every random choice, the layout, the
// state dump.

#include <algorithm>
#include <set>
#include <vector>

#include "Globals.h"
#include "base/random.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "render/render_texture.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Sprite;

namespace {

// Adds nothing to TeethTest; its own name groups the tests below, and the suite line runs each of
// them once for every type in Patients.
template <class Case>
class TeethLayout : public TeethTest<Case> {};
// PatientNames supplies the readable suffix for each run, so a failure shows which patient it
// belongs to.
TYPED_TEST_SUITE(TeethLayout, Patients, PatientNames);

// Returns the numbers of the visible sprites, counted from 1 and in array order. With only the
// first and third of three showing, the result is {1, 3}. The expected lists below must therefore
// be ascending and must not use array indices.
std::vector<int> visibleOf(Sprite* const* sprites, int count) {
    std::vector<int> shown;
    for (int i = 0; i < count; ++i)
        if (sprites[i]->isVisible()) shown.push_back(i + 1);
    return shown;
}

}  // namespace

// Creates a screen from each seed and compares it with what replay() works out from the same seed.
// The generator is seeded directly before create(), because any draw taken in between would shift
// all the later ones. Adding, dropping or swapping a draw in the screen's creation has to be
// matched in replay().
TYPED_TEST(TeethLayout, RandomChoicesFollowTheDrawsInTableOrder) {
    using Case = TypeParam;
    // These collect what turned up over all the seeds, for the coverage checks after the loop.
    std::set<int> blackVariants, cavityVariants;
    bool sawAbsent = false, sawPresent = false;

    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        // Names the seed in the failure message, so a failing screen can be made again on its own.
        SCOPED_TRACE("seed " + std::to_string(seed));
        sprout::random().seed(seed);
        // The reference lasts for one round of the loop, so each seed gets a fresh screen. The
        // plain pointer v must not be used beyond that round.
        sprout::RefPtr<typename Case::Screen> screen(Case::Screen::create());
        ASSERT_TRUE(screen);
        auto* v = screen.get();
        const Replay want = replay<Case>(seed);

        EXPECT_EQ(v->black_teeth_variant, want.blackTeeth);
        // Variant 0 shows only the first black tooth, variant 1 all three, and the remaining one
        // the second and third. The numbers match the 1-based ones from visibleOf().
        const std::vector<int> black = want.blackTeeth == 0   ? std::vector<int>{1}
                                       : want.blackTeeth == 1 ? std::vector<int>{1, 2, 3}
                                                              : std::vector<int>{2, 3};
        EXPECT_EQ(visibleOf(v->black_teeth, 3), black);
        blackVariants.insert(want.blackTeeth);

        EXPECT_EQ(v->cavity_variant, want.cavities);
        std::vector<int> cavities;
        // Variant 0 is the one case with its own list per patient; the others follow from the
        // number alone.
        if (want.cavities == 0) cavities.assign(Case::kCavitiesOfVariant0.begin(), Case::kCavitiesOfVariant0.end());
        // A variant other than 0 shows the cavities from its own number up to 6: variant 4 gives
        // 4, 5, 6 and variant 1 gives all six. The test for 0 sits in the loop condition, so
        // nothing is appended to the special list above.
        for (int c = std::max(1, want.cavities); want.cavities != 0 && c <= 6; ++c) cavities.push_back(c);
        EXPECT_EQ(visibleOf(v->cavities, 6), cavities);
        cavityVariants.insert(want.cavities);

        // A dot or germ exists exactly when its draw is not zero, centred on its tooth.
        struct Thing {
            const char* name;
            // The tooth number the screen stored, counted from 1, with 0 for no tooth.
            int tooth;
            // The number replay() expects for the same draw.
            int drawn;
            Sprite* sprite;
        };
        // Each row ties a screen field to its place in the replayed draws. The red dots come as 1,
        // 3, 2, 4, so red_dot3 belongs to redDots[1] and red_dot2 to redDots[2]; sorting the rows
        // by name without keeping these indices would compare the wrong draws.
        const Thing things[] = {
            {"black_dot1", v->black_dot1_tooth, want.blackDots[0], v->black_dot1},
            {"black_dot3", v->black_dot3_tooth, want.blackDots[1], v->black_dot3},
            {"black_dot5", v->black_dot5_tooth, want.blackDots[2], v->black_dot5},
            {"red_dot1", v->red_dot1_tooth, want.redDots[0], v->red_dot1},
            {"red_dot3", v->red_dot3_tooth, want.redDots[1], v->red_dot3},
            {"red_dot2", v->red_dot2_tooth, want.redDots[2], v->red_dot2},
            {"red_dot4", v->red_dot4_tooth, want.redDots[3], v->red_dot4},
            {"blue_germ", v->blue_germ_tooth, want.germs[0], v->blue_germ},
            {"green_germ", v->green_germ_tooth, want.germs[1], v->green_germ},
            {"purple_germ", v->purple_germ_tooth, want.germs[2], v->purple_germ},
        };
        for (const Thing& t : things) {
            SCOPED_TRACE(t.name);
            EXPECT_EQ(t.tooth, t.drawn);
            EXPECT_EQ(t.sprite != nullptr, t.drawn != 0);
            if (t.sprite) {
                // The limit is strict, so a draw never names the last tooth. It is an ASSERT
                // because the next line uses the draw as an index: a draw of 5 looks up teeth[4],
                // and a number out of range must stop the test first.
                ASSERT_LT(t.drawn, Case::kTeeth);
                EXPECT_EQ(t.sprite->getPosition(), v->teeth[t.drawn - 1]->getPosition());
                sawPresent = true;
            } else {
                sawAbsent = true;
            }
        }
        EXPECT_EQ(v->blue_plop != nullptr, v->blue_germ != nullptr);
        EXPECT_EQ(v->purple_plop != nullptr, v->purple_germ != nullptr);
        if (v->green_plop) {
            // A scale of 0 means the plop exists from the start but takes up no room, already in
            // place on its germ.
            EXPECT_EQ(v->green_plop->getScaleX(), 0.f);
            EXPECT_EQ(v->green_plop->getPosition(), v->green_germ->getPosition());
        }
    }
    // The seeds cover every variant and both sides of the dot and germ draws.
    EXPECT_EQ(blackVariants.size(), 3u);
    // Counts different values, not screens: five distinct cavity variants must have come up. If
    // the way variants are drawn changes, the range of seeds may need to grow for this to hold.
    EXPECT_EQ(cavityVariants.size(), 5u);
    EXPECT_TRUE(sawAbsent && sawPresent);
    this->step();
}

// Checks one new screen before any touch or frame. Much of what is out of use is not removed but
// parked far outside the window, made transparent or scaled to nothing, so the checks look at
// position, opacity or size as well as at visibility.
TYPED_TEST(TeethLayout, CreatesTheScreenAtRest) {
    using Case = TypeParam;
    auto* v = this->open(7);
    ASSERT_TRUE(v);
    // Sizes that follow the screen's scale are written as multiples of s, while most positions are
    // fixed numbers.
    const float s = this->s();

    EXPECT_EQ(v->task_number, 1);
    EXPECT_EQ(v->menu_closed, 1);
    EXPECT_EQ(v->water_frame, 1);
    // The six thumbnails take the tags 1000 to 1005, as checked below, which leaves 1006 as the
    // next free one.
    EXPECT_EQ(v->next_thumbnail_tag, 1006);
    EXPECT_EQ(v->teeth_done, 0);
    EXPECT_EQ(v->win_size, sprout::Size(1024, 768));
    EXPECT_EQ(v->x_factor, 1.f);
    EXPECT_EQ(v->y_factor, 1.f);

    // The closed face over the teeth; the hint waits left of the window.
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kClosedMouth);
    EXPECT_EQ(v->mouth_sprite->getZOrder(), 6);
    EXPECT_EQ(v->hint_sprite->getPosition(), Vec2(-200, 317));
    EXPECT_EQ(pictureOf(v->hint_sprite), "REMOVE_CAVITY.png");
    // The task arrows sit in the shelf's opaque sockets: on both screens the shelf is
    // drawn before them.
    EXPECT_EQ(v->shelf_sprite->getZOrder(), 6);
    {
        const auto& kids = v->getChildren();
        // Gives a node's place in the child list. For a node that is not a child, find() returns
        // the end and the result equals kids.size(), which the ASSERT below rules out for the
        // menu.
        auto order = [&kids](const sprout::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
        ASSERT_LT(order(v->nav_menu), static_cast<std::ptrdiff_t>(kids.size()));
        // A higher z-order puts the arrows on top whatever the child order. On an equal z-order of
        // 6 the later child is drawn last, so then the menu has to come after the shelf or its
        // arrows would be covered.
        EXPECT_TRUE(v->nav_menu->getZOrder() > 6 ||
                    (v->nav_menu->getZOrder() == 6 && order(v->nav_menu) > order(v->shelf_sprite)));
    }

    // Only the drill has a size on the shelf.
    Sprite* const others[] = {v->brush_tool,     v->shower_tool,        v->germs_tool,        v->black_dent_tool,
                              v->black_dot_tool, v->red_dot_tool,       v->water_remover_tool, v->braces_upper_tool,
                              v->braces_lower_tool};
    EXPECT_EQ(v->cavity_tool->getScaleX(), 1.f);
    // A tool out of use is known by its empty bounding box, not by its visible flag.
    for (Sprite* tool : others) EXPECT_TRUE(tool->boundingBox().isEmpty());

    // Navigation: previous dimmed and off, next on, 700 apart.
    EXPECT_FALSE(v->prev_button->isEnabled());
    EXPECT_EQ(v->prev_button->getOpacity(), 100);
    EXPECT_TRUE(v->next_button->isEnabled());
    EXPECT_EQ(v->next_button->getTag(), 101);
    EXPECT_EQ(v->prev_button->getTag(), 102);
    // The buttons are children of a menu, so their own positions are relative to it. worldOf()
    // gives the place on the screen, which is also what the navigation tests tap.
    const Vec2 next = TeethFixtureBase::worldOf(v->next_button), prev = TeethFixtureBase::worldOf(v->prev_button);
    // The distance has a fixed part and one that grows with the scale: at s = 1 it would be 780.
    EXPECT_FLOAT_EQ(next.x - prev.x, 700.f + 80.f * s);
    EXPECT_FLOAT_EQ(next.y, 130.f);

    // The top-left menu: the level button is the one that can be touched.
    EXPECT_EQ(TeethFixtureBase::worldOf(v->level_button), Vec2(112, 584));
    EXPECT_TRUE(v->level_button->isVisible() && v->level_button->isEnabled());
    EXPECT_TRUE(v->settings_button->isVisible() && v->settings_button->isEnabled());
    // The settings button is visible and enabled, yet stands far left of the window where no touch
    // can reach it. That leaves the level button as the only one in use.
    EXPECT_LE(TeethFixtureBase::worldOf(v->settings_button).x, -30000.f);
    EXPECT_FALSE(v->home_button->isVisible() || v->home_button->isEnabled());
    EXPECT_FALSE(v->sound_button->isVisible() || v->sound_button->isEnabled());
    // The height differs by patient and is relative to the menu, unlike the world positions above.
    EXPECT_EQ(v->sound_button->getPosition().y, Case::kBoy ? 220.f : 250.f);
    EXPECT_EQ(v->top_menu->getZOrder(), 200000);

    // The panel waits out of sight; the pieces at the neutral point; tags from 1000.
    EXPECT_EQ(v->panel_background_menu->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(v->side_view_menu->getPosition(), Vec2(100000, 100000));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v->thumbnail_items[i]->getTag(), 1000 + i);
        EXPECT_EQ(v->thumbnail_menus[i]->getZOrder(), 21000);
        EXPECT_EQ(v->cavity_pieces[i]->getPosition(), Vec2(536, 126));
        // The pieces, unlike the panel, stand inside the window, so here the visible flag is what
        // hides them.
        EXPECT_FALSE(v->cavity_pieces[i]->isVisible());
        EXPECT_FLOAT_EQ(v->cavity_pieces[i]->getScaleX(), 2.f * s);
    }
    EXPECT_EQ(v->next_view_button->getPosition(), Vec2(10000, 10000));
    // The drawing surface has the size of the window, 1024 by 768.
    EXPECT_EQ(v->paint_texture->pixelsWide(), 1024);
    EXPECT_EQ(v->paint_texture->pixelsHigh(), 768);
    EXPECT_EQ(v->paint_brush->getColor(), (sprout::Color3B{0, 0, 255}));
    EXPECT_FLOAT_EQ(v->paint_brush->getScaleX(), 0.2f);

    // Z-order scheme.
    EXPECT_EQ(v->water_sprite->getZOrder(), 2);
    EXPECT_FALSE(v->water_sprite->isVisible());
    EXPECT_EQ(v->teeth[0]->getZOrder(), 3);
    EXPECT_EQ(v->lips4_sprite->getZOrder(), 4);
    EXPECT_EQ(v->black_teeth[0]->getZOrder(), 4);
    EXPECT_EQ(v->paint_texture->getZOrder(), 5);
    EXPECT_EQ(v->cavities[0]->getZOrder(), 5);
    EXPECT_EQ(v->tool_probe->getZOrder(), 100);
    EXPECT_EQ(v->shower_particles->getZOrder(), 100);
    EXPECT_EQ(v->bubbles[0]->getZOrder(), 20000);
    EXPECT_EQ(v->cavity_tool->getZOrder(), 20000);
    EXPECT_EQ(v->next_view_button->getZOrder(), 200000);

    // Nothing timed on the screen; only the germs' frames and the foam pulse run.
    int germs = 0;
    // Which germs exist depends on the draws, so they are counted instead of assumed.
    for (Sprite* g : {v->blue_germ, v->green_germ, v->purple_germ}) germs += g ? 1 : 0;
    EXPECT_EQ(sprout::Director::instance().getScheduler().countFor(v), 0u);
    // Each bubble runs one action and so does each germ that exists: with two germs the total is
    // kBubbles + 2. Any other action started during creation makes this fail, even if it has
    // nothing to do with foam or germs.
    EXPECT_EQ(sprout::Director::instance().getActionManager().count(), static_cast<size_t>(Case::kBubbles + germs));

    // The host hears "no home screen" as the last thing creation does.
    ASSERT_FALSE(this->rt.host().calls().empty());
    // Only the last call is compared, so creation may send others before it, but none after.
    EXPECT_EQ(this->rt.host().calls().back().method, "mainScreenFalse");
}

TYPED_TEST(TeethLayout, TeethAndFoamSitWhereTheTablesPutThem) {
    using Case = TypeParam;
    auto* v = this->open();
    const float s = this->s();
    // Spot checks of the two rows and the foam (first, a sized one, the last).
    const Vec2 first = Case::kBoy ? Vec2(305, 536) : Vec2(353, 505);
    const Vec2 last = Case::kBoy ? Vec2(771, 477) : Vec2(710, 447);
    EXPECT_EQ(v->teeth[0]->getPosition(), first);
    EXPECT_EQ(v->teeth[Case::kTeeth - 1]->getPosition(), last);
    EXPECT_EQ(pictureOf(v->teeth[0]), Case::kBoy ? "teeth1_up_boy.png" : "teeth1_up.png");
    EXPECT_EQ(pictureOf(v->teeth[Case::kTeeth - 1]), Case::kBoy ? "teeth20_dwn_boy.png" : "teeth16_dwn.png");

    EXPECT_EQ(v->bubbles[0]->getPosition(), Case::kBoy ? Vec2(296, 539) : Vec2(322, 470));
    EXPECT_EQ(v->bubbles[0]->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(v->bubbles[1]->getScaleX(), 0.6f * s);
    EXPECT_EQ(v->bubbles[Case::kBubbles - 1]->getPosition(), Case::kBoy ? Vec2(482, 545) : Vec2(748, 435));
    // The foam is in place and already pulsing, but stays fully transparent until something raises
    // its opacity.
    for (int i = 0; i < Case::kBubbles; ++i) EXPECT_EQ(v->bubbles[i]->getOpacity(), 0);

    // The foam pulses up by 0.1 s in a second and back in the next.
    const float before = v->bubbles[1]->getScaleX();
    this->step(60);
    // Sixty frames make the second. At s = 1 the bubble goes from 0.6 to 0.7 and is back at 0.6
    // after sixty more; the tolerance takes up the rounding of many small steps.
    EXPECT_NEAR(v->bubbles[1]->getScaleX(), before + 0.1f * s, 1e-4);
    this->step(60);
    EXPECT_NEAR(v->bubbles[1]->getScaleX(), before, 1e-4);
}

// The sound setting is a global that the screen reads while it is created. It is set to 0 just for
// open() and put back before the first check, so an ASSERT that ends the test early cannot leave
// the sound off for the tests that follow.
TYPED_TEST(TeethLayout, SoundOffAtCreationShowsTheMutedButton) {
    const int saved = music;
    music = 0;
    auto* v = this->open();
    music = saved;
    // The normal picture shows the present state and the pressed one the opposite state, so with
    // the sound off the two are "soundof" and "soundon".
    EXPECT_EQ(pictureOf(v->sound_button->getNormalImage()), "soundof.png");
    EXPECT_EQ(pictureOf(v->sound_button->getSelectedImage()), "soundon.png");
    const auto volumes = this->recorder().of("audio", "setEffectsVolume");
    ASSERT_FALSE(volumes.empty());
    // The last volume call is the one that counts, as it overrides those before it.
    EXPECT_NE(volumes.back().detail.find("\"volume\":0"), std::string::npos) << volumes.back().detail;
}

// Searches the text of the dump instead of parsing it. A field that is renamed, missing or moved
// fails; an additional one that is not in the list is passed over, so new fields have to be added
// here by hand, at the place where describe() writes them.
TYPED_TEST(TeethLayout, StateDumpNamesEveryFieldInOrder) {
    using Case = TypeParam;
    auto* v = this->open();
    ScreenState state;
    v->describe(state);
    const std::string json = state.json(v->screenClass());
    EXPECT_EQ(std::string(v->screenClass()), Case::kClass);

    std::vector<std::string> fields = {
        "effects_resumed", "cavity_effect_id", "brush_effect_id", "shower_effect_id", "germs_effect_id",
        "germ_kill_effect_id", "black_dot_effect_id", "red_dot_effect_id", "water_remover_effect_id",
        "play_brush_sound", "play_cavity_sound", "play_shower_sound", "play_germs_sound", "play_black_dot_sound",
        "play_red_dot_sound", "black_tooth1_replaced", "black_tooth2_replaced", "black_tooth3_replaced",
        "teeth_done", "braces_progress", "menu_closed", "task_number", "brush_active", "shower_state",
        "cavity_tool_active", "germs_tool_active", "blue_germ_tooth", "green_germ_tooth", "purple_germ_tooth",
        "black_dot_tool_active", "black_dot1_tooth", "black_dot3_tooth", "black_dot5_tooth", "red_dot1_tooth",
        "red_dot3_tooth", "red_dot2_tooth", "red_dot4_tooth", "red_dot_tool_active", "black_dent_tool_active",
        "black_teeth_variant", "replaced_tooth_number", "water_remover_state", "braces_state", "touch_location",
        "win_size", "tool_return_time", "x_factor", "y_factor", "shower_particles", "paint_texture", "paint_brush",
        "mouth_sprite", "lips2_sprite", "lips3_sprite", "lips4_sprite", "teeth", "shelf_sprite", "brush_tool",
        "shower_tool", "cavity_tool", "germs_tool", "black_dent_tool", "black_dot_tool", "red_dot_tool",
        "water_remover_tool", "braces_upper_tool", "braces_lower_tool", "brush_in_hand", "black_dent_tool_anim",
        "cavities", "blue_germ", "green_germ", "purple_germ", "blue_plop", "green_plop", "purple_plop",
        "black_dot1", "black_dot3", "black_dot5", "black_teeth", "red_dot1", "red_dot3", "red_dot2", "red_dot4",
        "bubbles", "next_view_button", "tool_probe", "black_tooth1_probe", "black_tooth3_probe",
        "black_tooth2_probe", "cavity_pieces", "water_sprite", "drag_offset", "drag_position", "move_location",
        "touch_start", "water_frame", "hint_sprite", "cavity_variant", "sound_button", "level_button",
        "home_button", "settings_button", "top_menu", "next_button", "prev_button", "nav_menu",
        "panel_background_item", "side_view_item", "panel_close_item", "panel_background_menu", "side_view_menu",
        "panel_close_menu", "thumbnail_items", "thumbnail_menus", "next_thumbnail_tag"};
    // The boy has one more field and one more array.
    if (Case::kBoy) {
        fields.insert(fields.begin() + 1, "pliers_locked");
        // find() compares whole names, so it stops at "teeth" and not at "black_teeth_variant",
        // which comes earlier. It runs after the first insertion because that one invalidates
        // older iterators.
        fields.insert(std::find(fields.begin(), fields.end(), "teeth") + 1, "white_teeth");
    } else {
        EXPECT_EQ(json.find("\"pliers_locked\""), std::string::npos);
        EXPECT_EQ(json.find("\"white_teeth\""), std::string::npos);
    }
    size_t at = 0;
    for (const std::string& f : fields) {
        // The quotes and the colon are part of the search, so "teeth" does not match inside
        // "black_teeth". Starting from the previous hit is what enforces the order: a key that
        // stands earlier in the text is no longer found.
        const size_t found = json.find("\"" + f + "\":", at);
        ASSERT_NE(found, std::string::npos) << f << " missing or out of order";
        at = found + 1;
    }
    // A node shows its picture and place; arrays are lists of them.
    EXPECT_NE(json.find("\"mouth_sprite\":{\"picture\":\"" + std::string(Case::kClosedMouth) + "\""),
              std::string::npos);
    const size_t teeth = json.find("\"teeth\":[");
    // The field that follows the teeth array marks its end, and for the boy that is white_teeth. A
    // new field between them that holds pictures would be counted as teeth.
    const size_t shelf = json.find(Case::kBoy ? "\"white_teeth\":" : "\"shelf_sprite\":");
    int listed = 0;
    // Every tooth contributes one "picture" key, so the keys between the two marks give the length
    // of the list.
    for (size_t p = json.find("\"picture\"", teeth); p != std::string::npos && p < shelf;
         p = json.find("\"picture\"", p + 1))
        ++listed;
    EXPECT_EQ(listed, Case::kTeeth);
}
