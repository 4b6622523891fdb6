// Task 1: drilling the cavities, the burst and the drill's painted trail.

#include <cmath>
#include <string>
#include <vector>

#include "director/director.h"
#include "render/particle_system.h"
#include "render/render_texture.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Sprite;

namespace {

template <class Case>
class TeethDrill : public TeethTest<Case> {
public:
    // Opens a screen showing all six cavities, keeps only `keep` (1-based)
    // visible and takes the drill.
    void openWithCavity(int keep) {
        this->open(seedWhere<Case>([](const Replay& r) { return r.cavities == 1; }));
        for (int i = 0; i < 6; ++i) this->v->cavities[i]->setVisible(i + 1 == keep);
        this->press(this->v->cavity_tool->getPosition());
    }
    // The finger that puts the drill's tip on `p`.
    static Vec2 fingerFor(Vec2 p) { return p + Vec2(75, -110); }
    // Moves that keep the tip on `p`, a few points to and fro.
    void drillAt(Vec2 p, int moves) {
        for (int i = 0; i < moves; ++i) this->slide(fingerFor(p) + Vec2((i % 2) ? 0.f : 4.f, 0.f));
    }
    int sparkles() const {
        int n = 0;
        for (const sprout::Node* c : this->v->getChildren())
            if (dynamic_cast<const sprout::ParticleSystem*>(c) && c->getZOrder() == 100 && c != this->v->shower_particles)
                ++n;
        return n;
    }
    // Calls of one audio method that name the drill's loop.
    int drillSoundCalls(const char* method) const {
        int n = 0;
        const std::string id = "\"id\":" + std::to_string(this->v->cavity_effect_id) + "}";
        for (const auto& e : this->recorder().of("audio", method))
            if (e.detail.find(id) != std::string::npos) ++n;
        return n;
    }
};
TYPED_TEST_SUITE(TeethDrill, Patients, PatientNames);

}  // namespace

TYPED_TEST(TeethDrill, ACavityTakesFiftyOneStepsAndBurstsOnTheFiftySecond) {
    this->openWithCavity(3);
    auto* v = this->v;
    Sprite* cavity = v->cavities[2];
    const Vec2 at = cavity->getPosition();

    this->drillAt(at, 1);
    EXPECT_EQ(this->playsOf("cavity soumd for teeth.m4a"), 1);  // started by the first contact
    this->drillAt(at, 50);
    EXPECT_EQ(cavity->getOpacity(), 0);
    EXPECT_TRUE(cavity->isVisible());  // faded out, still there to be hit
    EXPECT_EQ(this->playsOf("cavity soumd for teeth.m4a"), 1);
    EXPECT_EQ(this->drillSoundCalls("resumeEffect"), 51);
    const int sparklesBefore = this->sparkles();

    this->drillAt(at, 1);
    EXPECT_FALSE(cavity->isVisible());
    EXPECT_EQ(v->paint_texture->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(v->paint_brush->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(this->drillSoundCalls("pauseEffect"), 1);
    EXPECT_EQ(this->sparkles(), sparklesBefore + 1);
    for (Sprite* piece : v->cavity_pieces) EXPECT_EQ(piece->getPosition(), at);

    // Pieces 1 to 5 jump off the bottom of the window; piece 6 stays hidden.
    this->step(100);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(v->cavity_pieces[k]->isVisible());
        EXPECT_NEAR(v->cavity_pieces[k]->getPositionY(), -200.f, 0.01f);
        EXPECT_GE(v->cavity_pieces[k]->getPositionX(), 0.f);
        EXPECT_LE(v->cavity_pieces[k]->getPositionX(), 1023.f);
    }
    EXPECT_FALSE(v->cavity_pieces[5]->isVisible());

    // A burst cavity is never worked again; the drill still follows the finger.
    this->drillAt(at, 3);
    EXPECT_EQ(v->cavity_tool->getPosition(), v->touch_location);
    EXPECT_EQ(this->sparkles(), sparklesBefore + 1);
}

TYPED_TEST(TeethDrill, StampsLieOnePointApartAndAStillMoveLaysNone) {
    this->openWithCavity(1);
    auto* v = this->v;
    const Vec2 tip = v->cavities[0]->getPosition();
    const Vec2 finger = TeethDrill<TypeParam>::fingerFor(tip);
    this->slide(finger);
    const int quads = v->paint_texture->quadsDrawn();
    const int calls = v->paint_texture->drawCalls();

    struct Move {
        Vec2 by;
        int stamps;
    };
    for (const Move& m : {Move{{0, 0}, 0}, Move{{10, 0}, 10}, Move{{0, -6.5f}, 7}, Move{{-3, 4}, 5}}) {
        SCOPED_TRACE(m.stamps);
        const int q = v->paint_texture->quadsDrawn();
        const std::uint8_t opacity = v->cavities[0]->getOpacity();
        const Vec2 from = v->touch_location;
        this->slide(from + m.by);
        EXPECT_EQ(v->paint_texture->quadsDrawn() - q, m.stamps);
        EXPECT_EQ(v->cavities[0]->getOpacity(), opacity - 5);  // even a still move drills
        if (m.stamps > 0) {
            // The last stamp lies just short of where the tip was before.
            const Vec2 last = v->paint_brush->getPosition();
            const Vec2 tipBefore = v->tool_probe->getPosition() - m.by;
            EXPECT_LE(last.distance(tipBefore), 1.0f + 1e-3f);
            EXPECT_GE(last.distance(tipBefore), 0.f);
        }
    }
    EXPECT_EQ(v->paint_texture->getPosition(), Vec2(512, 384));
    EXPECT_EQ(v->paint_brush->getBlendFunc(), (sprout::BlendFunc{sprout::gl::ONE, sprout::gl::ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(v->paint_texture->getBlendFunc(), (sprout::BlendFunc{sprout::gl::ONE, sprout::gl::ONE_MINUS_SRC_ALPHA}));
    // Every drilling step is one draw into the texture, however many stamps.
    EXPECT_EQ(v->paint_texture->drawCalls() - calls, 3);
    EXPECT_EQ(v->paint_texture->quadsDrawn() - quads, 22);
}

TYPED_TEST(TeethDrill, EveryVisibleCavityUnderTheTipIsWorkedAndAMissedOneDoesNotSilenceTheDrill) {
    this->openWithCavity(2);
    auto* v = this->v;
    // Cavity 5 on top of cavity 2: one movement works both.
    v->cavities[4]->setVisible(true);
    v->cavities[4]->setPosition(v->cavities[1]->getPosition());
    this->drillAt(v->cavities[1]->getPosition(), 1);
    EXPECT_EQ(v->cavities[1]->getOpacity(), 250);
    EXPECT_EQ(v->cavities[4]->getOpacity(), 250);

    // A visible cavity after them that the tip misses: the drill still sounds,
    // one resume for the event and no pause.
    v->cavities[5]->setVisible(true);
    v->cavities[5]->setPosition(Vec2(900, 700));
    this->rt.recorder().clear();
    this->drillAt(v->cavities[1]->getPosition(), 1);
    std::vector<std::string> order;
    for (const auto& e : this->recorder().events())
        if (e.kind == "audio" && (e.name == "pauseEffect" || e.name == "resumeEffect")) order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"resumeEffect"}));
}

TYPED_TEST(TeethDrill, TheDrillSoundsAllAlongAStrokeOverSeveralCavitiesAndOnlyThere) {
    this->openWithCavity(1);
    auto* v = this->v;
    // Four cavities in a row, wide gaps between them, and two far away that
    // the tip never reaches.
    const float y = 400;
    for (int i = 0; i < 6; ++i) {
        v->cavities[i]->setVisible(true);
        v->cavities[i]->setPosition(i < 4 ? Vec2(150.f + 200.f * static_cast<float>(i), y)
                                           : Vec2(900.f, 700.f - 60.f * static_cast<float>(i - 4)));
    }
    // Tip and cavity overlap while their centres are nearer than half their
    // widths together; the tip's x stays even, so never exactly on an edge.
    const float reach = (kCavitySide + TypeParam::kProbeSide) / 2.f;
    auto overACavity = [&](float tipX) {
        for (int i = 0; i < 4; ++i)
            if (std::fabs(tipX - (150.f + 200.f * static_cast<float>(i))) < reach) return true;
        return false;
    };
    // What the recorder last saw done to the drill's loop.
    auto lastDrillCall = [&]() -> std::string {
        const std::string id = "\"id\":" + std::to_string(v->cavity_effect_id) + "}";
        std::string last;
        for (const auto& e : this->recorder().events())
            if (e.kind == "audio" && (e.name == "pauseEffect" || e.name == "resumeEffect") &&
                e.detail.find(id) != std::string::npos)
                last = e.name;
        return last;
    };

    int over = 0, heard = 0, silentOver = 0, heardOff = 0;
    for (float tipX = 60.f; tipX <= 780.f; tipX += 4.f) {
        this->slide(TeethDrill<TypeParam>::fingerFor(Vec2(tipX, y)));
        const bool on = overACavity(tipX);
        const bool sounding = lastDrillCall() == "resumeEffect";
        over += on;
        heard += sounding;
        silentOver += on && !sounding;
        heardOff += !on && sounding && over > 0;
    }
    EXPECT_GT(over, 4 * 10);  // the stroke really crossed all four
    EXPECT_EQ(silentOver, 0) << "the drill fell silent over a cavity";
    EXPECT_EQ(heardOff, 0) << "the drill went on sounding between cavities";
    EXPECT_EQ(heard, over);
    EXPECT_EQ(this->playsOf("cavity soumd for teeth.m4a"), 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(v->cavities[i]->isVisible());
        EXPECT_LT(v->cavities[i]->getOpacity(), 255);
    }
    EXPECT_EQ(v->cavities[4]->getOpacity(), 255);
    EXPECT_EQ(v->cavities[5]->getOpacity(), 255);
}

TYPED_TEST(TeethDrill, TheReleaseClosesTheMouthAndStopsTheSounds) {
    using Case = TypeParam;
    this->openWithCavity(1);
    auto* v = this->v;
    this->drillAt(v->cavities[0]->getPosition(), 2);
    const int stops = this->audioCalls("stopAllEffects");
    this->lift(v->touch_location);
    EXPECT_EQ(this->audioCalls("stopAllEffects"), stops + 1);
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kClosedMouth);
    EXPECT_EQ(v->mouth_sprite->getZOrder(), 5);
    EXPECT_EQ(v->cavity_tool_active, 0);
    // The trail stays until the next burst or task change.
    EXPECT_EQ(v->paint_texture->getPosition(), Vec2(512, 384));
}

TYPED_TEST(TeethDrill, TheTrailIsPaintedBlueAndABurstStartsTheNextStepOnAClearSurface) {
    if (!this->startGl()) GTEST_SKIP() << "no GLES2 context could be made here";
    this->openWithCavity(1);
    auto* v = this->v;
    v->cavities[3]->setVisible(true);
    const Vec2 tip = v->cavities[0]->getPosition();
    const Vec2 finger = TeethDrill<TypeParam>::fingerFor(tip);

    // One stroke of 40 points to the right: the stamps run back to the left.
    this->slide(finger - Vec2(40, 0));
    this->slide(finger);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(v->paint_texture->readPixels(px));
    auto pixel = [&px](Vec2 p) {
        const int x = static_cast<int>(p.x), y = 767 - static_cast<int>(p.y);
        const std::uint8_t* q = &px[(static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 4];
        return std::array<int, 4>{q[0], q[1], q[2], q[3]};
    };
    const std::array<int, 4> blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
    EXPECT_EQ(pixel(tip), blue);                   // the first stamp, at the tip
    EXPECT_EQ(pixel(tip - Vec2(20, 0)), blue);     // along the stroke
    EXPECT_EQ(pixel(tip - Vec2(38, 0)), blue);     // near its start
    EXPECT_EQ(pixel(tip + Vec2(20, 0)), clear);    // past the tip: the stamps are 20 wide
    EXPECT_EQ(pixel(tip - Vec2(60, 0)), clear);    // behind where the tip came from
    EXPECT_EQ(pixel(tip + Vec2(0, 40)), clear);

    // Burst cavity 1, take the drill again and drill cavity 4: only the new
    // trail shows.
    this->drillAt(tip, 60);
    ASSERT_FALSE(v->cavities[0]->isVisible());
    this->lift(v->touch_location);
    this->step(40);
    this->press(v->cavity_tool->getPosition());
    const Vec2 other = v->cavities[3]->getPosition();
    this->slide(TeethDrill<TypeParam>::fingerFor(other));
    EXPECT_EQ(v->paint_texture->getPosition(), Vec2(512, 384));
    ASSERT_TRUE(v->paint_texture->readPixels(px));
    EXPECT_EQ(pixel(tip), clear);
    EXPECT_EQ(pixel(other), blue);
}
