// The teeth screen on a window that is not 1024 x 768: every design position,
// offset, ceiling and move target follows fx and fy, every uniform scale
// follows s = (fx + fy) / 2, and the parked nodes stay out of sight.

#include "director/director.h"
#include "render/particle_system.h"
#include "render/render_texture.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Node;
using sprout::Sprite;

namespace {

// The window is stretched one way and squeezed the other on purpose: fx is 1.25, fy is 0.78125 and
// s is 1.015625. As the three differ, a node placed or scaled by the wrong factor fails its check.
// All three are exact in binary floating point.
constexpr float kW = 1280.f, kH = 600.f;
constexpr float fx = kW / 1024.f, fy = kH / 768.f, s = (fx + fy) / 2.f;

// Turns a design point into a window point, so at(512, 129) is (640, 100.78125). It serves for
// offsets as well as positions, since there is no constant part.
Vec2 at(float x, float y) { return Vec2(fx * x, fy * y); }

template <class Case>
class TeethFactors : public TeethTest<Case> {
public:
    // surface() has to be static because its result goes to the base constructor, before the
    // TeethFactors object itself exists.
    TeethFactors() : TeethTest<Case>(surface()) {}
    static sprout::HeadlessRuntime::Options surface() {
        sprout::HeadlessRuntime::Options o;
        o.width = kW;
        o.height = kH;
        o.withDesignResolution = false;  // the window is the surface
        return o;
    }
};
TYPED_TEST_SUITE(TeethFactors, Patients, PatientNames);

// One expected row of the creation table. The node is held as a plain Node pointer so that
// sprites, menus and particle systems fit in the same array; sx and sy are kept apart because many
// pictures are scaled unevenly.
struct Placed {
    const char* what;
    const Node* node;
    Vec2 position;
    float sx, sy;
};

void expectPlaced(const Placed& p) {
    SCOPED_TRACE(p.what);
    // A fatal assertion leaves just this helper, so a null node is reported by name and the
    // caller's loop goes on with the remaining rows.
    ASSERT_TRUE(p.node);
    EXPECT_FLOAT_EQ(p.node->getPosition().x, p.position.x);
    EXPECT_FLOAT_EQ(p.node->getPosition().y, p.position.y);
    EXPECT_FLOAT_EQ(p.node->getScaleX(), p.sx);
    EXPECT_FLOAT_EQ(p.node->getScaleY(), p.sy);
}

// Allows a hundredth of a point, for positions reached by moves or by adding offsets, where
// expectPlaced demands equality to within float rounding.
void expectAt(const char* what, Vec2 got, Vec2 want) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
}

}  // namespace

TYPED_TEST(TeethFactors, CreationPlacesEveryRowByTheFactors) {
    using Case = TypeParam;
    auto* v = this->open(7);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->win_size, sprout::Size(kW, kH));
    EXPECT_FLOAT_EQ(v->x_factor, fx);
    EXPECT_FLOAT_EQ(v->y_factor, fy);

    const Vec2 centre(kW / 2, kH / 2), parked(10000, 10000);
    // The boy's mouth is drawn with other design positions than the other patient's, so expected
    // points that differ are chosen by Case::kBoy.
    const Vec2 firstTooth = Case::kBoy ? Vec2(305, 536) : Vec2(353, 505);
    const Vec2 lastTooth = Case::kBoy ? Vec2(771, 477) : Vec2(710, 447);
    const Vec2 blackTooth2 = Case::kBoy ? Vec2(514, 512) : Vec2(710, 448);
    const Vec2 cavity6 = Case::kBoy ? Vec2(397, 459) : Vec2(418, 465);
    const Vec2 bubble1 = Case::kBoy ? Vec2(296, 539) : Vec2(322, 470);
    const Vec2 bubble2 = Case::kBoy ? Vec2(341, 552) : Vec2(364, 510);
    const Vec2 probe2 = Case::kBoy ? Vec2(513, 509) : Vec2(711, 449);
    // Scales fall into groups: fx and fy for pictures that stretch with the window, s for nodes
    // that keep their proportions, 1 for menus and the drawing surface, and 0 for tools whose task
    // has not come yet. The cavity piece's fx + fy is 2.03125, twice s. The next button's row
    // passes the button's own position, so it tests the scale; the gap below tests the placing.
    const Placed rows[] = {
        {"mouth", v->mouth_sprite, centre, fx, fy},
        {"water", v->water_sprite, centre, fx, fy},
        {"lips 2", v->lips2_sprite, centre, fx, fy},
        {"lips 4", v->lips4_sprite, centre, fx, fy},
        {"first tooth", v->teeth[0], at(firstTooth.x, firstTooth.y), fx, fy},
        {"last tooth", v->teeth[Case::kTeeth - 1], at(lastTooth.x, lastTooth.y), fx, fy},
        {"drawing surface", v->paint_texture, centre, 1, 1},
        {"stamp", v->paint_brush, Vec2(0, 0), 0.2f, 0.2f},
        {"shelf", v->shelf_sprite, at(512, 129), fx, fy},
        {"navigation", v->nav_menu, at(512, 130), 1, 1},
        {"next", v->next_button, v->next_button->getPosition(), s, s},
        {"level item", v->level_button, at(-400, 200), fx, fy},
        {"sound item", v->sound_button, at(-40000, Case::kBoy ? 220 : 250), fx, fy},
        {"panel backdrop", v->panel_background_menu, parked, 1, 1},
        {"backdrop item", v->panel_background_item, Vec2(0, 0), fx, fy},
        {"side view", v->side_view_menu, Vec2(100000, 100000), 1, 1},
        {"black tooth 2", v->black_teeth[1], at(blackTooth2.x, blackTooth2.y), fx, fy},
        {"cavity 6", v->cavities[5], at(cavity6.x, cavity6.y), fx, fy},
        {"cavity piece", v->cavity_pieces[0], at(536, 126), fx + fy, fx + fy},
        {"bubble 1", v->bubbles[0], at(bubble1.x, bubble1.y), fx, fy},
        {"bubble 2", v->bubbles[1], at(bubble2.x, bubble2.y), s * 0.6f, s * 0.6f},
        {"shower spray", v->shower_particles, parked, fx, fy},
        {"shower", v->shower_tool, at(280, -50), 0, 0},
        {"drill", v->cavity_tool, at(517, 135), fx, fy},
        {"water remover", v->water_remover_tool, at(740, -50), 0, 0},
        {"lower braces", v->braces_lower_tool, at(504, 80), 0, 0},
        {"probe", v->tool_probe, at(517, -600), fx, fy},
        {"black tooth 2 hit area", v->black_tooth2_probe, at(probe2.x, probe2.y), fx, fy},
        {"pliers in hand", v->black_dent_tool_anim, at(517, -600), fx, fy},
        {"hint", v->hint_sprite, at(-200, 317), fx, fy},
        {"way out", v->next_view_button, parked, fx, fy},
    };
    for (const Placed& p : rows) expectPlaced(p);

    // The two task buttons stand 700 fx apart, edge to edge.
    const float gap = TeethFixtureBase::worldOf(v->next_button).x - TeethFixtureBase::worldOf(v->prev_button).x;
    // Measured between centres, so one button width is added to the edge-to-edge distance: 700 *
    // 1.25 + 80 * 1.015625 = 956.25.
    EXPECT_FLOAT_EQ(gap, 700.f * fx + 80.f * s);
    // The drawing surface keeps its design size in pixels whatever the window measures, in line
    // with its scale of 1 in the table.
    EXPECT_EQ(v->paint_texture->pixelsWide(), 1024);
    EXPECT_EQ(v->paint_texture->pixelsHigh(), 768);
    // The hidden brush waits where no window reaches.
    EXPECT_GT(v->brush_in_hand->getPositionX(), 10 * kW);
    EXPECT_GT(v->brush_in_hand->getPositionY(), 10 * kH);
}

TYPED_TEST(TeethFactors, TheHintTheProbeAndTheReturnTimeFollowTheFactors) {
    auto* v = this->open();
    // The drill picked up at its home: the hint slides in and pulses about s.
    this->press(at(517, 135));
    // Stops here if the press missed the drill, since the hint and tip checks below mean nothing
    // without it in hand.
    ASSERT_EQ(v->cavity_tool_active, 1);
    this->step(30);
    expectAt("hint in", v->hint_sprite->getPosition(), at(139, 317));
    EXPECT_NEAR(v->hint_sprite->getScaleX(), s, 1e-4);
    this->step(30);
    EXPECT_NEAR(v->hint_sprite->getScaleX(), 1.1f * s, 1e-4);
    EXPECT_NEAR(v->hint_sprite->getScaleY(), 1.1f * s, 1e-4);

    // The probe stands at the drill's tip, a design offset from the finger.
    const Vec2 finger(700, 200);
    this->slide(finger);
    EXPECT_EQ(v->cavity_tool->getPosition(), finger);
    // With the finger at (700, 200) the tip is at (606.25, 285.9375): the offset is scaled by fx
    // and fy, not by s.
    expectAt("drill tip", v->tool_probe->getPosition(), finger + at(-75, 110));

    // Released at the height of 300 design points it flies back fast, above that slowly.
    this->lift(Vec2(700, 300 * fy));
    // The limit is inclusive: 300 * fy is 234.375, and a release at exactly that height still
    // gives 0.25, while one point higher gives 0.5.
    EXPECT_EQ(v->tool_return_time, 0.25f);
    // The drill must be back home before the next press, which aims at its home position.
    this->step(40);
    expectAt("hint out", v->hint_sprite->getPosition(), at(-200, 317));
    this->press(at(517, 135));
    this->lift(Vec2(700, 300 * fy + 1));
    EXPECT_EQ(v->tool_return_time, 0.5f);
    this->step(40);
    expectAt("drill home", v->cavity_tool->getPosition(), at(517, 135));

    // The next task's tool grows to s.
    this->goToTask(2);
    EXPECT_FLOAT_EQ(v->brush_tool->getScaleX(), s);
    EXPECT_FLOAT_EQ(v->brush_tool->getScaleY(), s);
}

TYPED_TEST(TeethFactors, TheWaterToolsStayUnderTheirCeilingsInDesignPoints) {
    auto* v = this->open();
    this->goToTask(3);
    // Grabbed above its middle and dragged up: at (finger x - 160, 280).
    const Vec2 grab = at(280, -50) + Vec2(0, 90);
    this->press(grab);
    ASSERT_EQ(v->shower_state, 1);
    const Vec2 up(500, 550);
    this->slide(up);
    // The finger's y of 550 is far above the ceiling of 280 * fy = 218.75, so the height is
    // clamped while x still follows: 500 - 200 = 300.
    expectAt("shower", v->shower_tool->getPosition(), Vec2(up.x - 160 * fx, 280 * fy));
    expectAt("spray point", v->tool_probe->getPosition(), v->shower_tool->getPosition() + at(315, 320));
    // The visible spray and the probe have slightly different offsets from the shower: here (700,
    // 460.9375) against (693.75, 468.75).
    expectAt("spray", v->shower_particles->getPosition(), v->shower_tool->getPosition() + at(320, 310));
    EXPECT_FLOAT_EQ(v->shower_tool->getScaleX(), s);
    this->lift(up);
    this->step(40);

    this->goToTask(8);
    this->press(at(740, -50) + Vec2(0, 90));
    ASSERT_EQ(v->water_remover_state, 1);
    this->slide(up);
    // In window points this is (757.5, 195.3125). The finger's x of 500 is 400 in design points,
    // so the tool hangs 206 design points to its right, with its height held at 250.
    expectAt("water remover", v->water_remover_tool->getPosition(), at(606, 250));
    this->lift(up);
}

TYPED_TEST(TeethFactors, ThePanelAndTheWayOutStandAtDesignPoints) {
    using Case = TypeParam;
    auto* v = this->open();
    // Opens the panel by a direct call; the frames that follow let its parts reach their places
    // before they are measured.
    v->display_TeethPanel();
    this->step(50);
    EXPECT_EQ(v->panel_background_menu->getPosition(), Vec2(kW / 2, kH / 2));
    expectAt("side view", v->side_view_menu->getPosition(), at(519, 445));
    expectAt("close", v->panel_close_menu->getPosition(), at(730, 620));
    expectAt("first choice", v->thumbnail_menus[0]->getPosition(), at(412, 577));
    expectAt("last choice", v->thumbnail_menus[5]->getPosition(), at(631, 295));
    EXPECT_FLOAT_EQ(v->thumbnail_items[5]->getScaleX(), s);
    EXPECT_FLOAT_EQ(v->side_view_item->getScaleX(), s);
    v->close_teethPanel();
    this->step(70);
    // The parking place is a fixed point that is not multiplied by the factors.
    EXPECT_EQ(v->panel_background_menu->getPosition(), Vec2(10000, 10000));

    // Both braces fitted: they snap to their design places, and the way out
    // comes up at its design point and bounces 10 design units sideways.
    this->goToTask(9);
    // The upper braces have to be fitted first, because the lower ones cannot be picked up before
    // that. Sliding to tooth 5, index 4, makes the upper ones snap; tooth 13, index 12, does it
    // for the lower ones.
    this->press(at(504, 157));
    this->slide(v->teeth[4]->getPosition());
    const Vec2 upper = Case::kBoy ? Vec2(532, 535) : Vec2(527, 498);
    expectAt("upper braces", v->braces_upper_tool->getPosition(), at(upper.x, upper.y));
    this->lift(v->teeth[4]->getPosition());
    this->press(at(504, 80));
    this->slide(v->teeth[12]->getPosition());
    ASSERT_EQ(v->teeth_done, 1);
    const Vec2 lower = Case::kBoy ? Vec2(540, 456) : Vec2(534, 436);
    expectAt("lower braces", v->braces_lower_tool->getPosition(), at(lower.x, lower.y));
    int sparkles = 0;
    for (const Node* c : v->getChildren())
        sparkles += dynamic_cast<const sprout::ParticleSystem*>(c) && c->getPosition() == at(543, 505);
    EXPECT_EQ(sparkles, 2);
    this->lift(v->teeth[12]->getPosition());
    // Checked straight after the lift, with no frame run in between, because the bounce then moves
    // the button: 30 frames later it is 12.5 points further right.
    expectAt("way out", v->next_view_button->getPosition(), at(929, 630));
    this->step(30);
    expectAt("way out bounced", v->next_view_button->getPosition(), at(929, 630) + Vec2(10 * fx, 0));
}
