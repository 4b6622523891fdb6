// Tasks 2, 3, 4 and 8: brushing foam on, rinsing it off and filling the mouth
// with water, sucking the water out, and rubbing the germs away.

#include <vector>

#include "director/director.h"
#include "render/particle_system.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Sprite;

namespace {

template <class Case>
class TeethCleaning : public TeethTest<Case> {
public:
    // Parks every bubble but the ones named (0-based), which all go to `at`.
    void onlyBubbles(std::initializer_list<int> keep, Vec2 at) {
        for (int i = 0; i < Case::kBubbles; ++i) this->v->bubbles[i]->setPosition(Vec2(5000, 5000));
        for (int i : keep) this->v->bubbles[i]->setPosition(at);
    }
    // Fingers that put each tool's working point on `p` (the shower and the
    // suction tool are grabbed 90 above their resting centre).
    static Vec2 brushFinger(Vec2 p) { return p - Vec2(30, 140); }
    static Vec2 showerFinger(Vec2 p) { return p - Vec2(315, 320) + Vec2(0, 90); }
    static Vec2 suctionFinger(Vec2 p) { return p + Vec2(250, -350) + Vec2(0, 90); }
    static Vec2 germFinger(Vec2 p) { return p - Vec2(-10, 160); }
    void takeShower() { this->press(this->v->shower_tool->getPosition() + Vec2(0, 90)); }
    void takeSuction() { this->press(this->v->water_remover_tool->getPosition() + Vec2(0, 90)); }
    // Teeth 1..16 whose boxes meet the probe's.
    int teethUnderProbe() const {
        int n = 0;
        for (int t = 0; t < 16; ++t) n += this->v->tool_probe->boundingBox().intersects(this->v->teeth[t]->boundingBox());
        return n;
    }
    int particlesAt(Vec2 p) const {
        int n = 0;
        for (const sprout::Node* c : this->v->getChildren())
            if (dynamic_cast<const sprout::ParticleSystem*>(c) && c->getPosition() == p) ++n;
        return n;
    }
};
TYPED_TEST_SUITE(TeethCleaning, Patients, PatientNames);

}  // namespace

// ------------------------------------------------------------------ brush

TYPED_TEST(TeethCleaning, EachMovementFoamsTheFirstBubbleNotYetFull) {
    auto* v = this->open();
    this->goToTask(2);
    const Vec2 spot(500, 470);
    this->onlyBubbles({3, 9}, spot);
    this->press(v->brush_tool->getPosition());
    EXPECT_FALSE(v->brush_tool->isVisible());

    const Vec2 finger = TeethCleaning<TypeParam>::brushFinger(spot);
    this->slide(finger);
    EXPECT_EQ(v->bubbles[3]->getOpacity(), 5);
    EXPECT_EQ(v->bubbles[9]->getOpacity(), 0);
    EXPECT_EQ(v->brush_in_hand->getPosition(), finger);
    EXPECT_TRUE(v->effects_resumed);
    EXPECT_EQ(this->playsOf("Green_Brush.m4a"), 1);
    EXPECT_EQ(this->audioCalls("resumeAllEffects"), 1);

    // The first bubble fills in 51 movements; the next ones go to the second.
    for (int i = 0; i < 50; ++i) this->slide(finger + Vec2(static_cast<float>(i % 2), 0));
    EXPECT_EQ(v->bubbles[3]->getOpacity(), 255);
    EXPECT_EQ(v->bubbles[9]->getOpacity(), 0);
    this->slide(finger);
    EXPECT_EQ(v->bubbles[3]->getOpacity(), 255);
    EXPECT_EQ(v->bubbles[9]->getOpacity(), 5);
    // The loop started once and was resumed once in this drag.
    EXPECT_EQ(this->playsOf("Green_Brush.m4a"), 1);
    EXPECT_EQ(this->audioCalls("resumeAllEffects"), 1);

    // Lifting stops the sounds; the brush is shown on its way home, the mouth stays open.
    const int stops = this->audioCalls("stopAllEffects");
    this->lift(finger);
    EXPECT_FALSE(v->effects_resumed);
    EXPECT_EQ(this->audioCalls("stopAllEffects"), stops + 2);  // the touch end, then the brush's own
    EXPECT_TRUE(v->brush_tool->isVisible());
    EXPECT_EQ(v->brush_in_hand->getPosition(), Vec2(53600, 126000));
    EXPECT_EQ(pictureOf(v->mouth_sprite), TypeParam::kOpenMouth);

    // The next drag starts the loop again on its first foam contact.
    this->step(40);
    this->press(v->brush_tool->getPosition());
    this->slide(finger);
    EXPECT_EQ(this->playsOf("Green_Brush.m4a"), 2);
}

TYPED_TEST(TeethCleaning, FullFoamUnderTheHeadChangesNothingButTheSoundPlays) {
    auto* v = this->open();
    this->goToTask(2);
    const Vec2 spot(500, 470);
    this->onlyBubbles({0, 1}, spot);
    v->bubbles[0]->setOpacity(255);
    v->bubbles[1]->setOpacity(255);
    this->press(v->brush_tool->getPosition());
    this->slide(TeethCleaning<TypeParam>::brushFinger(spot));
    EXPECT_EQ(v->bubbles[0]->getOpacity(), 255);
    EXPECT_EQ(v->bubbles[1]->getOpacity(), 255);
    EXPECT_EQ(this->playsOf("Green_Brush.m4a"), 1);

    // Brushing where there is no foam plays nothing.
    this->lift(v->touch_location);
    this->step(40);
    this->press(v->brush_tool->getPosition());
    this->slide(TeethCleaning<TypeParam>::brushFinger(Vec2(900, 700)));
    EXPECT_EQ(this->playsOf("Green_Brush.m4a"), 1);
}

// ----------------------------------------------------------------- shower

TYPED_TEST(TeethCleaning, TheShowerKeepsItsGrabOffsetAndStaysUnderItsCeiling) {
    auto* v = this->open();
    this->goToTask(3);
    const Vec2 grab = v->shower_tool->getPosition() + Vec2(30, 90);
    this->press(grab);
    EXPECT_EQ(v->touch_start, grab);
    EXPECT_EQ(v->drag_offset, Vec2(-30, -90));
    this->slide(Vec2(400, 200));
    EXPECT_EQ(v->shower_tool->getPosition(), Vec2(370, 110));
    EXPECT_EQ(v->drag_position, Vec2(370, 110));
    EXPECT_FLOAT_EQ(v->shower_tool->getScaleX(), this->s());
    // Dragged up, it stops at 280 with its x at the finger's x - 160.
    this->slide(Vec2(600, 700));
    EXPECT_EQ(v->shower_tool->getPosition(), Vec2(440, 280));
    EXPECT_EQ(v->tool_probe->getPosition(), Vec2(755, 600));
    EXPECT_EQ(v->shower_particles->getPosition(), Vec2(760, 590));
}

TYPED_TEST(TeethCleaning, TheSprayWorksOnlyAboveItsHeight) {
    using Case = TypeParam;
    auto* v = this->open();
    this->goToTask(3);
    this->takeShower();
    // The spray point at the threshold: no spray; one point higher: spray.
    const float edge = Case::kSprayAbove;
    this->slide(TeethCleaning<Case>::showerFinger(Vec2(800, edge)));
    EXPECT_EQ(v->shower_particles->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(this->audioCalls("pauseAllEffects"), 1);
    EXPECT_EQ(this->playsOf("Water_Shower.m4a"), 0);

    this->slide(TeethCleaning<Case>::showerFinger(Vec2(800, edge + 1)));
    EXPECT_EQ(v->shower_particles->getPosition(), Vec2(805, edge + 1 - 10));
    EXPECT_EQ(v->tool_probe->getPosition(), Vec2(800, edge + 1));
    EXPECT_EQ(this->playsOf("Water_Shower.m4a"), 1);
    EXPECT_EQ(this->audioCalls("resumeAllEffects"), 1);
}

TYPED_TEST(TeethCleaning, TheSprayWashesEveryBubbleUnderItAndTheReleaseClosesTheMouthOnlyWithoutFoam) {
    using Case = TypeParam;
    auto* v = this->open();
    this->goToTask(3);
    const Vec2 spot(520, 610);
    this->onlyBubbles({2, 7}, spot);
    v->bubbles[2]->setOpacity(10);
    v->bubbles[7]->setOpacity(5);
    this->takeShower();
    const Vec2 finger = TeethCleaning<Case>::showerFinger(spot);
    this->slide(finger);
    EXPECT_EQ(v->bubbles[2]->getOpacity(), 5);
    EXPECT_EQ(v->bubbles[7]->getOpacity(), 0);
    this->slide(finger + Vec2(1, 0));
    EXPECT_EQ(v->bubbles[2]->getOpacity(), 0);
    EXPECT_EQ(v->bubbles[7]->getOpacity(), 0);  // stays at 0

    // One bubble left at 5 elsewhere: the mouth stays open.
    v->bubbles[20]->setOpacity(5);
    this->lift(finger);
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kOpenMouth);
    EXPECT_EQ(v->shower_state, 2);
    EXPECT_EQ(v->shower_particles->getPosition(), Vec2(10000, 10000));
    EXPECT_FALSE(v->isScheduled(&TeethCleaning<Case>::Screen::water_anim_start));
    this->step(40);
    EXPECT_EQ(v->shower_tool->getPosition(), Vec2(280, -50));

    // All foam gone: the next release closes it.
    v->bubbles[20]->setOpacity(0);
    this->takeShower();
    this->lift(v->touch_location);
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kClosedMouth);
    EXPECT_EQ(v->mouth_sprite->getZOrder(), 5);
}

TYPED_TEST(TeethCleaning, EveryToothUnderTheSprayLiftsTheWaterEachTick) {
    using Case = TypeParam;
    auto* v = this->open();
    this->goToTask(3);
    for (Sprite* b : v->bubbles) b->setPosition(Vec2(5000, 5000));
    struct Spot {
        const char* name;
        Vec2 at;
    };
    // Over one tooth; between two teeth; over the boy's last teeth, which never count.
    const Vec2 t5 = v->teeth[4]->getPosition(), t6 = v->teeth[5]->getPosition();
    std::vector<Spot> spots = {{"tooth 5", t5}, {"teeth 5 and 6", (t5 + t6) / 2.f}};
    if constexpr (Case::kBoy) spots.push_back({"teeth 19 and 20", v->teeth[19]->getPosition() + Vec2(29, -7)});

    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        v->water_frame = 1;
        v->water_sprite->setVisible(false);
        this->takeShower();
        this->slide(TeethCleaning<Case>::showerFinger(spot.at));
        const int under = this->teethUnderProbe();
        const int frame = v->water_frame;
        this->step(12);
        EXPECT_EQ(v->water_frame, std::min(11, frame + under));
        EXPECT_EQ(v->water_sprite->isVisible(), v->water_frame > 1 || under > 0);
        if (std::string(spot.name) == "teeth 19 and 20") {
            EXPECT_EQ(under, 0);
            if constexpr (Case::kBoy) {
                EXPECT_TRUE(v->tool_probe->boundingBox().intersects(v->teeth[18]->boundingBox()));
                EXPECT_TRUE(v->tool_probe->boundingBox().intersects(v->teeth[19]->boundingBox()));
            }
        } else {
            EXPECT_GE(under, std::string(spot.name) == "tooth 5" ? 1 : 2);
            EXPECT_EQ(pictureOf(v->water_sprite), std::string(Case::kBoy ? "boy" : "girl") + "waterani" +
                                                      std::to_string(v->water_frame) + "_ipad.png");
        }
        this->lift(v->touch_location);
        this->step(40);
    }

    // At the top frame the water stays at 11, shown.
    v->water_frame = 11;
    this->takeShower();
    this->slide(TeethCleaning<Case>::showerFinger(t5));
    this->step(30);
    EXPECT_EQ(v->water_frame, 11);
    EXPECT_TRUE(v->water_sprite->isVisible());
}

// ---------------------------------------------------------------- suction

TYPED_TEST(TeethCleaning, SuctionDrainsTheWaterAndAtTheBottomKeepsItHidden) {
    using Case = TypeParam;
    auto* v = this->open();
    this->goToTask(8);
    v->water_frame = 3;
    v->water_sprite->setVisible(true);
    this->takeSuction();
    EXPECT_EQ(this->playsOf("WATER_REMOVER.mp3"), 1);
    const Vec2 tooth = v->teeth[2]->getPosition();
    this->slide(TeethCleaning<Case>::suctionFinger(tooth));
    EXPECT_EQ(v->tool_probe->getPosition(), tooth);
    const int under = this->teethUnderProbe();
    ASSERT_GE(under, 1);

    // One tick per 0.2 s; each tooth under the point takes a frame; below 1 it hides.
    int want = v->water_frame;
    bool hidden = false;
    for (int tick = 0; tick < 4; ++tick) {
        this->step(12);
        for (int k = 0; k < under; ++k)
            if (--want == 0) {
                want = 1;
                hidden = true;
            }
        EXPECT_EQ(v->water_frame, want);
        if (hidden) {
            EXPECT_FALSE(v->water_sprite->isVisible());
        }
    }
    EXPECT_EQ(v->water_frame, 1);
    EXPECT_FALSE(v->water_sprite->isVisible());

    this->lift(v->touch_location);
    EXPECT_EQ(v->water_remover_state, 2);
    EXPECT_FALSE(v->isScheduled(&TeethCleaning<Case>::Screen::suck_water));
}

TYPED_TEST(TeethCleaning, TheSuctionToolStaysUnderItsCeiling) {
    auto* v = this->open();
    this->goToTask(8);
    this->takeSuction();
    this->slide(Vec2(700, 700));
    EXPECT_EQ(v->water_remover_tool->getPosition(), Vec2(606, 250));
    // The point was placed before the clamp, from where the tool would have been.
    EXPECT_EQ(v->tool_probe->getPosition(), Vec2(700 - 250, 700 - 90 + 350));
}

// ------------------------------------------------------------------ germs

TYPED_TEST(TeethCleaning, AFadedGermDiesAndTheNextOneFadesInTheSameMovement) {
    using Case = TypeParam;
    auto* v = this->open(seedWhere<Case>([](const Replay& r) { return r.germs[0] && r.germs[1] && r.germs[2]; }));
    ASSERT_TRUE(v->blue_germ && v->green_germ && v->purple_germ);
    this->goToTask(4);
    const Vec2 spot(600, 600);
    v->blue_germ->setPosition(spot);
    v->green_germ->setPosition(spot);
    v->purple_germ->setPosition(Vec2(5000, 5000));
    v->blue_germ->setOpacity(0);
    this->press(v->germs_tool->getPosition());
    EXPECT_EQ(v->germs_tool->getRotation(), -90.f);

    this->slide(TeethCleaning<Case>::germFinger(spot));
    EXPECT_EQ(v->blue_germ->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(v->blue_germ->getOpacity(), 0);
    EXPECT_EQ(v->green_germ->getOpacity(), 250);
    EXPECT_EQ(this->playsOf("GERMS_KILLING_FOR_DENT.mp3"), 1);
    EXPECT_EQ(this->playsOf("geams cleaner machine voice.mp3"), 1);
    EXPECT_EQ(this->particlesAt(spot), 1);
    this->step(6);
    EXPECT_FLOAT_EQ(v->blue_plop->getScaleX(), this->s());

    // A fading germ ends the event: the purple germ after it, far away, does
    // not get to pause the buzzing (the killed blue one still does, first).
    v->green_germ->setOpacity(255);
    const int pauses = this->audioCalls("pauseEffect");
    this->slide(TeethCleaning<Case>::germFinger(spot) + Vec2(1, 0));
    EXPECT_EQ(v->green_germ->getOpacity(), 250);
    EXPECT_EQ(this->audioCalls("pauseEffect"), pauses + 1);

    // Letting go puts the remover back as it was.
    this->lift(v->touch_location);
    EXPECT_EQ(v->germs_tool->getRotation(), 0.f);
    EXPECT_EQ(pictureOf(v->germs_tool), "germs_remover_btn1.png");
    EXPECT_EQ(v->germs_tool_active, 0);
}

TYPED_TEST(TeethCleaning, AGermNeedsFiftyOneMovementsAndDiesOnTheFiftySecond) {
    using Case = TypeParam;
    auto* v = this->open(seedWhere<Case>([](const Replay& r) { return r.germs[2] != 0; }));
    ASSERT_TRUE(v->purple_germ);
    this->goToTask(4);
    const Vec2 spot = v->purple_germ->getPosition();
    // Only the purple germ is met.
    if (v->blue_germ) v->blue_germ->setPosition(Vec2(5000, 5000));
    if (v->green_germ) v->green_germ->setPosition(Vec2(5000, 5000));
    this->press(v->germs_tool->getPosition());
    for (int i = 0; i < 51; ++i) this->slide(TeethCleaning<Case>::germFinger(spot) + Vec2(static_cast<float>(i % 2), 0));
    EXPECT_EQ(v->purple_germ->getOpacity(), 0);
    EXPECT_EQ(v->purple_germ->getPosition(), spot);
    this->slide(TeethCleaning<Case>::germFinger(spot));
    EXPECT_EQ(v->purple_germ->getPosition(), Vec2(10000, 10000));
}

TYPED_TEST(TeethCleaning, TwoKillsWithinHalfASecondHideBothPlopsAtOnce) {
    using Case = TypeParam;
    auto* v = this->open(seedWhere<Case>([](const Replay& r) { return r.germs[0] != 0 && r.germs[1] != 0; }));
    this->goToTask(4);
    v->blue_germ->setPosition(Vec2(600, 600));
    v->green_germ->setPosition(Vec2(300, 650));
    if (v->purple_germ) v->purple_germ->setPosition(Vec2(5000, 5000));
    v->blue_germ->setOpacity(0);
    v->green_germ->setOpacity(0);
    this->press(v->germs_tool->getPosition());
    this->slide(TeethCleaning<Case>::germFinger(Vec2(600, 600)));
    this->step(11);
    this->slide(TeethCleaning<Case>::germFinger(Vec2(300, 650)));  // 0.2 s later
    ASSERT_EQ(v->green_germ->getPosition(), Vec2(10000, 10000));
    this->step(7);
    EXPECT_GT(v->blue_plop->getScaleX(), 0.f);
    EXPECT_GT(v->green_plop->getScaleX(), 0.f);
    this->step(12);  // half a second after the first kill
    EXPECT_EQ(v->blue_plop->getScaleX(), 0.f);
    EXPECT_EQ(v->green_plop->getScaleX(), 0.f);
    EXPECT_FALSE(v->isScheduled(&TeethCleaning<Case>::Screen::germ_plop_hide));
}

TYPED_TEST(TeethCleaning, WithNoGermTheRemoverOnlyMoves) {
    auto* v = this->open();
    this->goToTask(4);
    v->blue_germ_tooth = v->green_germ_tooth = v->purple_germ_tooth = 0;
    this->press(v->germs_tool->getPosition());
    this->slide(Vec2(400, 400));
    EXPECT_EQ(v->germs_tool->getPosition(), Vec2(400, 400));
    EXPECT_EQ(v->tool_probe->getPosition(), Vec2(390, 560));
    EXPECT_EQ(this->playsOf("geams cleaner machine voice.mp3"), 0);
}
