// Tasks 6, 7 and 9: the dot removers that work every frame, and the braces
// that end the treatment.

#include "director/director.h"
#include "render/particle_system.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Sprite;

namespace {

template <class Case>
class TeethFinish : public TeethTest<Case> {
public:
    static Vec2 removerFinger(Vec2 p) { return p - Vec2(-10, 160); }
    // A screen whose draws made every black and every red dot, at `task`.
    void openWithAllDots(int task) {
        this->open(seedWhere<Case>([](const Replay& r) {
            for (int d : r.blackDots)
                if (!d) return false;
            for (int d : r.redDots)
                if (!d) return false;
            return true;
        }));
        this->goToTask(task);
    }
    int sparkles() const {
        int n = 0;
        for (const sprout::Node* c : this->v->getChildren())
            n += dynamic_cast<const sprout::ParticleSystem*>(c) && c != this->v->shower_particles;
        return n;
    }
};
TYPED_TEST_SUITE(TeethFinish, Patients, PatientNames);

}  // namespace

// ------------------------------------------------------------------- dots

TYPED_TEST(TeethFinish, TheRemoverWorksEveryFrameFromItsFirstMovement) {
    using Case = TypeParam;
    this->openWithAllDots(6);
    auto* v = this->v;
    const Vec2 spot(600, 640);
    v->black_dot1->setPosition(spot);
    v->black_dot3->setPosition(Vec2(5000, 5000));
    v->black_dot5->setPosition(Vec2(5000, 5000));

    // Picked up and held still: nothing yet.
    this->press(Vec2(517, 135));
    this->step(10);
    EXPECT_EQ(v->black_dot1->getOpacity(), 255);
    EXPECT_FALSE(v->isScheduled(&TeethFinish<Case>::Screen::dot_remove));

    // One movement onto the dot, then the finger stays: it fades every frame.
    const Vec2 finger = TeethFinish<Case>::removerFinger(spot);
    this->slide(finger);
    EXPECT_EQ(v->tool_probe->getPosition(), spot);
    EXPECT_FLOAT_EQ(v->black_dot_tool->getScaleX(), this->s());
    this->step(10);
    EXPECT_EQ(v->black_dot1->getOpacity(), 255 - 5 * 10);
    EXPECT_EQ(this->playsOf("REMOVE_DOTS.mp3"), 1);
    // The remover shakes 5 to the right of the finger and back.
    this->step(20);
    EXPECT_NEAR(v->black_dot_tool->getPositionX(), finger.x + 5.f, 0.01f);
    this->step(30);
    EXPECT_NEAR(v->black_dot_tool->getPositionX(), finger.x, 0.01f);
    EXPECT_EQ(v->black_dot_tool->getRotation(), -90.f);
}

TYPED_TEST(TeethFinish, ABlackDotGoesAfterFiftyOneFramesAndTheCallbackWaitsForTheNextMovement) {
    using Case = TypeParam;
    this->openWithAllDots(6);
    auto* v = this->v;
    const Vec2 spot(600, 640);
    v->black_dot1->setPosition(spot);
    v->black_dot3->setPosition(Vec2(5000, 5000));
    v->black_dot5->setPosition(Vec2(5000, 5000));
    this->press(Vec2(517, 135));
    this->slide(TeethFinish<Case>::removerFinger(spot));
    this->step(50);
    EXPECT_EQ(v->black_dot1->getOpacity(), 5);
    this->step(1);
    EXPECT_EQ(v->black_dot1->getOpacity(), 0);
    EXPECT_EQ(v->black_dot1->getPosition(), spot);
    const int sparkles = this->sparkles();
    this->step(1);
    EXPECT_EQ(v->black_dot1->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(this->sparkles(), sparkles + 1);
    EXPECT_FALSE(v->isScheduled(&TeethFinish<Case>::Screen::dot_remove));
    // The next movement schedules it again.
    this->slide(TeethFinish<Case>::removerFinger(spot) + Vec2(1, 0));
    EXPECT_TRUE(v->isScheduled(&TeethFinish<Case>::Screen::dot_remove));

    // Letting go: no more callback, the first frame and no turn, home again.
    this->lift(v->touch_location);
    EXPECT_FALSE(v->isScheduled(&TeethFinish<Case>::Screen::dot_remove));
    EXPECT_EQ(pictureOf(v->black_dot_tool), "blackdot_remover_btn1.png");
    EXPECT_EQ(v->black_dot_tool->getRotation(), 0.f);
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kClosedMouth);
    this->step(40);
    EXPECT_EQ(v->black_dot_tool->getPosition(), Vec2(517, 135));
}

TYPED_TEST(TeethFinish, BlackDotsUnderTheTipFadeTogetherRedDotsOneAtATime) {
    using Case = TypeParam;
    struct Row {
        int task;
        bool black;
    };
    for (const Row& row : {Row{6, true}, Row{7, false}}) {
        SCOPED_TRACE(row.task);
        this->openWithAllDots(row.task);
        auto* v = this->v;
        const Vec2 spot(600, 640);
        Sprite* first = row.black ? v->black_dot1 : v->red_dot1;
        Sprite* second = row.black ? v->black_dot3 : v->red_dot3;
        for (Sprite* d : {v->black_dot1, v->black_dot3, v->black_dot5, v->red_dot1, v->red_dot3, v->red_dot2, v->red_dot4})
            d->setPosition(Vec2(5000, 5000));
        first->setPosition(spot);
        second->setPosition(spot);
        this->press(Vec2(517, 135));
        this->slide(TeethFinish<Case>::removerFinger(spot));
        this->step(4);
        EXPECT_EQ(first->getOpacity(), 255 - 20);
        EXPECT_EQ(second->getOpacity(), row.black ? 255 - 20 : 255);
        // A red dot removed lets the next one fade while the callback keeps running.
        if (!row.black) {
            first->setOpacity(0);
            this->step(1);
            EXPECT_EQ(first->getPosition(), Vec2(10000, 10000));
            EXPECT_EQ(second->getOpacity(), 250);
            EXPECT_TRUE(v->isScheduled(&TeethFinish<Case>::Screen::red_remove));
        }
        this->lift(v->touch_location);
    }
}

TYPED_TEST(TeethFinish, AMissPausesTheSoundsExceptOnTheBoysLastBlackDot) {
    using Case = TypeParam;
    this->openWithAllDots(6);
    auto* v = this->v;
    // Only black dot 5 exists, away from the tip.
    v->black_dot1_tooth = v->black_dot3_tooth = 0;
    v->black_dot5->setPosition(Vec2(900, 700));
    this->press(Vec2(517, 135));
    this->slide(Vec2(300, 300));
    const int pauses = this->audioCalls("pauseAllEffects");
    this->step(5);
    EXPECT_EQ(this->audioCalls("pauseAllEffects") - pauses, Case::kBoy ? 0 : 5);
    EXPECT_EQ(this->playsOf("REMOVE_DOTS.mp3"), 0);  // nothing touched, no sound
}

TYPED_TEST(TeethFinish, WithNoDotTheRemoverOnlyShakes) {
    this->openWithAllDots(7);
    auto* v = this->v;
    v->red_dot1_tooth = v->red_dot2_tooth = v->red_dot3_tooth = v->red_dot4_tooth = 0;
    this->press(Vec2(517, 135));
    this->slide(Vec2(400, 400));
    this->step(10);
    EXPECT_EQ(this->playsOf("REMOVE_DOTS.mp3"), 0);
    EXPECT_EQ(this->audioCalls("pauseAllEffects"), 0);
    EXPECT_EQ(pictureOf(v->red_dot_tool), "reddot_remover2.png");  // its frames run
}

// ----------------------------------------------------------------- braces

TYPED_TEST(TeethFinish, TheBracesGoOnInOrderAndTheWayOutComesWhenTheFingerLifts) {
    using Case = TypeParam;
    auto* v = this->open();
    this->goToTask(9);
    const Vec2 tooth5 = v->teeth[4]->getPosition(), tooth13 = v->teeth[12]->getPosition();

    // The lower braces cannot be taken first.
    this->press(Vec2(504, 80));
    EXPECT_EQ(v->braces_state, 0);
    this->slide(tooth13);
    EXPECT_EQ(v->braces_lower_tool->getPosition(), Vec2(504, 80));
    this->lift(tooth13);

    // The upper braces snap onto tooth 5 with a sound and a burst.
    this->press(Vec2(504, 157));
    EXPECT_EQ(v->braces_state, 1);
    EXPECT_EQ(this->playsOf("BtnpressSound.mp3"), 1);
    this->slide(tooth5 + Vec2(0, -30));
    EXPECT_EQ(v->braces_progress, 1);
    EXPECT_EQ(v->braces_upper_tool->getPosition(), Case::kBoy ? Vec2(532, 535) : Vec2(527, 498));
    EXPECT_EQ(this->playsOf("braces.mp3"), 1);
    int bursts = 0;
    for (const sprout::Node* c : v->getChildren())
        bursts += dynamic_cast<const sprout::ParticleSystem*>(c) && c->getPosition() == Vec2(543, 505);
    EXPECT_EQ(bursts, 1);
    // Fitted, they no longer follow the finger, nor go home on release.
    this->slide(Vec2(300, 300));
    EXPECT_EQ(v->braces_upper_tool->getPosition(), Case::kBoy ? Vec2(532, 535) : Vec2(527, 498));
    this->lift(Vec2(300, 300));
    EXPECT_EQ(v->braces_state, 0);
    this->step(40);
    EXPECT_EQ(v->braces_upper_tool->getPosition(), Case::kBoy ? Vec2(532, 535) : Vec2(527, 498));
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kOpenMouth);  // a braces release leaves the mouth

    // Touching the fitted braces again slides the hint in and out; they stay.
    const Vec2 fitted = v->braces_upper_tool->getPosition();
    this->press(fitted);
    EXPECT_EQ(v->braces_state, 1);
    this->step(30);
    EXPECT_EQ(v->hint_sprite->getPosition(), Vec2(139, 317));
    this->slide(Vec2(200, 600));
    this->lift(Vec2(200, 600));
    this->step(30);
    EXPECT_EQ(v->hint_sprite->getPosition(), Vec2(-200, 317));
    EXPECT_EQ(v->braces_upper_tool->getPosition(), fitted);

    // Now the lower ones: fitted onto tooth 13, nothing shows until the finger lifts.
    this->press(Vec2(504, 80));
    EXPECT_EQ(v->braces_state, 2);
    this->slide(tooth13);
    EXPECT_EQ(v->teeth_done, 1);
    EXPECT_EQ(v->braces_progress, 2);
    EXPECT_EQ(v->braces_lower_tool->getPosition(), Case::kBoy ? Vec2(540, 456) : Vec2(534, 436));
    EXPECT_EQ(this->playsOf("braces.mp3"), 2);
    EXPECT_EQ(v->next_view_button->getPosition(), Vec2(10000, 10000));
    this->lift(tooth13);
    EXPECT_EQ(v->braces_state, 3);
    EXPECT_EQ(v->next_view_button->getPosition(), Vec2(929, 630));
    EXPECT_FALSE(v->nav_menu->isVisible());
    EXPECT_EQ(v->braces_lower_tool->getPosition(), Case::kBoy ? Vec2(540, 456) : Vec2(534, 436));

    // Every later touch end brings it up again (restarting the bounce).
    this->step(20);
    this->tap(Vec2(100, 700));
    EXPECT_EQ(v->next_view_button->getPosition(), Vec2(929, 630));
    // Going back is no longer possible: the navigation is gone.
    this->tap(Vec2(122, 130));
    EXPECT_EQ(v->task_number, 9);
}

TYPED_TEST(TeethFinish, UpperBracesDroppedShortGoBackAndCanBeTakenAgain) {
    auto* v = this->open();
    this->goToTask(9);
    this->press(Vec2(504, 157));
    this->slide(Vec2(300, 650));
    EXPECT_EQ(v->braces_upper_tool->getPosition(), Vec2(300, 650));
    this->lift(Vec2(300, 650));
    EXPECT_EQ(v->tool_return_time, 0.5f);
    this->step(30);
    EXPECT_EQ(v->braces_upper_tool->getPosition(), Vec2(504, 157));
    EXPECT_EQ(v->braces_progress, 0);
    this->press(Vec2(504, 157));
    EXPECT_EQ(v->braces_state, 1);
}
