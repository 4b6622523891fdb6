// The wordless guide on the teeth screen: the hint that starts after 3 s without
// a touch and points from the tool to what still needs it, ends at any touch and
// never stands in a touch's way; the done cue of each of the nine tasks, fired
// once, by the very treatment that leaves the task nothing to treat; the markers.

#include <functional>
#include <string>

#include "TaskGuide.h"
#include "render/particle_system.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using guide::TaskGuide;
using sprout::Rect;
using sprout::Sprite;

namespace {

constexpr Vec2 kParked{10000, 10000};
constexpr int kFramesToHint = 180;  // 3 s at 60 frames a second

template <class Case>
class TeethGuide : public TeethTest<Case> {
public:
    const TaskGuide& g() const { return this->v->taskGuide(); }
    int chimes() const { return this->playsOf(TaskGuide::kChime); }
    // A screen with all six cavities, one black tooth, and a blue germ, a first
    // black dot and a first red dot drawn.
    void openFull() {
        this->open(seedWhere<Case>([](const Replay& r) {
            return r.cavities == 1 && r.blackTeeth == 0 && r.germs[0] != 0 && r.blackDots[0] != 0 &&
                   r.redDots[0] != 0;
        }));
    }
    // Frames until the hand first shows (-1: not within `limit`).
    int framesUntilHint(int limit = 400) {
        for (int i = 1; i <= limit; ++i) {
            this->step();
            if (g().hinting()) return i;
        }
        return -1;
    }
    static Vec2 mid(const Rect& r) { return {r.midX(), r.midY()}; }
    static Vec2 below(const Rect& r) { return {r.midX(), r.minY() - 6.f}; }
};
TYPED_TEST_SUITE(TeethGuide, Patients, PatientNames);

}  // namespace

TYPED_TEST(TeethGuide, AfterThreeSecondsUntouchedTheHandGlidesFromTheToolToACavityLeft) {
    this->openFull();
    auto* v = this->v;
    // The first three visible cavities are already gone: the hand shows the fourth.
    for (int i = 0; i < 3; ++i) v->cavities[i]->setVisible(false);
    const int shown = this->framesUntilHint();
    EXPECT_GE(shown, kFramesToHint - 2);
    EXPECT_LE(shown, kFramesToHint + 2);

    EXPECT_TRUE(near(this->g().handFrom(), this->mid(v->cavity_tool->boundingBox())));
    EXPECT_TRUE(near(this->g().handTo(), this->below(v->cavities[3]->boundingBox())));
    EXPECT_TRUE(near(this->g().hand()->getPosition(), this->g().handFrom(), 1.f));
    EXPECT_TRUE(this->g().toolGlow()->isVisible());
    EXPECT_TRUE(near(this->g().toolGlow()->getPosition(), this->g().handFrom()));

    // At the end of its glide the fingertip stands just below the cavity and the
    // hand covers no target.
    this->step(static_cast<int>((TaskGuide::kAppear + TaskGuide::kGlide) * 60) + 2);
    EXPECT_TRUE(near(this->g().hand()->getPosition(), this->g().handTo(), 0.5f));
    for (const Sprite* cavity : v->cavities) {
        if (cavity->isVisible()) {
            EXPECT_FALSE(this->g().hand()->boundingBox().intersects(cavity->boundingBox()));
        }
    }

    // It fades, rests, and comes back for as long as nothing happens.
    this->step(static_cast<int>((TaskGuide::kTap + TaskGuide::kFade) * 60) + 2);
    EXPECT_FALSE(this->g().hinting());
    this->step(static_cast<int>(TaskGuide::kPause * 60));
    EXPECT_TRUE(this->g().hinting());
    // Nothing of the screen itself moved: the drill still rests on its shelf place.
    EXPECT_EQ(v->cavity_tool->getPosition(), Vec2(517, 135));
    EXPECT_EQ(v->cavity_tool->getRotation(), 0.f);
}

TYPED_TEST(TeethGuide, AnyTouchEndsTheHintAtOnceAndStartsTheWaitAgain) {
    this->openFull();
    auto* v = this->v;
    ASSERT_GT(this->framesUntilHint(), 0);

    // A finger beside every tool: the hint goes in the same frame.
    this->press(Vec2(800, 600));
    EXPECT_FALSE(this->g().hinting());
    EXPECT_FALSE(this->g().hand()->isVisible());
    // Held down for a long time: no hint while a finger is down.
    this->step(300);
    EXPECT_FALSE(this->g().hinting());
    this->lift(Vec2(800, 600));
    const int again = this->framesUntilHint();
    EXPECT_GE(again, kFramesToHint - 2);
    EXPECT_LE(again, kFramesToHint + 2);

    // A touch a menu takes (the next arrow) ends it too, and the new task's tool
    // is the one that invites.
    this->tap(TeethFixtureBase::worldOf(v->next_button));
    EXPECT_FALSE(this->g().hinting());
    ASSERT_EQ(v->task_number, 2);
    ASSERT_GT(this->framesUntilHint(), 0);
    EXPECT_TRUE(near(this->g().handFrom(), this->mid(v->brush_tool->boundingBox())));
    EXPECT_TRUE(near(this->g().handTo(), this->below(v->bubbles[0]->boundingBox())));
}

TYPED_TEST(TeethGuide, AToolTakenThroughTheHandWorks) {
    this->openFull();
    auto* v = this->v;
    ASSERT_GT(this->framesUntilHint(), 0);
    // The hand stands on the drill at the start of its round: the touch goes
    // through it to the drill.
    ASSERT_TRUE(this->g().hand()->boundingBox().contains(Vec2(517, 135)));
    this->press(Vec2(517, 135));
    EXPECT_EQ(v->cavity_tool_active, 1);
    EXPECT_FALSE(this->g().hinting());
    this->slide(Vec2(400, 300));
    EXPECT_EQ(v->cavity_tool->getPosition(), Vec2(400, 300));
    this->lift(Vec2(400, 300));
    EXPECT_EQ(v->cavity_tool_active, 0);
}

TYPED_TEST(TeethGuide, NoHintWhileThePanelIsUpNorOnceTheTreatmentIsOver) {
    this->open(seedWhere<TypeParam>([](const Replay& r) { return r.blackTeeth == 0; }));
    auto* v = this->v;
    this->goToTask(5);
    this->press(v->black_dent_tool->getPosition());
    this->slide(v->black_tooth1_probe->getPosition() - Vec2(10, 110));
    this->lift(v->touch_location);
    ASSERT_EQ(v->panel_background_menu->getPosition(), Vec2(512, 384));
    EXPECT_EQ(this->framesUntilHint(400), -1);

    v->teeth_done = 1;
    v->panel_background_menu->setPosition(kParked);
    EXPECT_EQ(this->framesUntilHint(400), -1);
}

// ------------------------------------------------------------ the done cue

namespace {

template <class Case>
struct DoneRow {
    const char* name;
    int task;
    // Before the walk to the task (what an earlier task would have left).
    std::function<void(TeethGuide<Case>&)> before;
    // Treatment that leaves exactly one target one step short.
    std::function<void(TeethGuide<Case>&)> almost;
    // The step that treats the last target (it ends, for the timed tools, in the
    // frame that treated it).
    std::function<void(TeethGuide<Case>&)> last;
};

// Steps frames one at a time until `done` holds (at most `limit`).
template <class T, class Pred>
void stepUntil(T& t, Pred done, int limit = 200) {
    for (int i = 0; i < limit && !done(); ++i) t.step();
}

template <class Case>
std::vector<DoneRow<Case>> doneRows() {
    using T = TeethGuide<Case>;
    auto nothing = [](T&) {};
    return {
        {"cavities", 1, nothing,
         [](T& t) {
             for (int i = 1; i < 6; ++i) t.v->cavities[i]->setVisible(false);
             t.v->cavities[0]->setOpacity(5);
             t.press(t.v->cavity_tool->getPosition());
             t.slide(t.v->cavities[0]->getPosition() + Vec2(75, -110));  // fades to 0, still there
         },
         [](T& t) { t.slide(t.v->cavities[0]->getPosition() + Vec2(79, -110)); }},
        {"foam", 2, nothing,
         [](T& t) {
             for (Sprite* b : t.v->bubbles) b->setOpacity(255);
             t.v->bubbles[8]->setOpacity(245);
             t.press(Vec2(536, 126));
             t.slide(t.v->bubbles[8]->getPosition() - Vec2(30, 140));
         },
         [](T& t) { t.slide(t.v->bubbles[8]->getPosition() - Vec2(30, 141)); }},
        {"rinse", 3,
         [](T& t) {
             for (Sprite* b : t.v->bubbles) b->setOpacity(0);
             t.v->bubbles[14]->setOpacity(5);  // far from tooth 4
         },
         [](T& t) {
             // The water rises to the top over tooth 4; one bubble still has foam.
             t.press(Vec2(280, 50));
             t.slide(t.v->teeth[3]->getPosition() - Vec2(315, 220));
             stepUntil(t, [&t] { return t.v->water_frame == 11; });
             ASSERT_EQ(t.v->water_frame, 11);
         },
         [](T& t) { t.slide(t.v->bubbles[14]->getPosition() - Vec2(315, 220)); }},
        {"germs", 4, nothing,
         [](T& t) {
             for (Sprite* germ : {t.v->green_germ, t.v->purple_germ})
                 if (germ) germ->setPosition(kParked);
             t.v->blue_germ->setOpacity(5);
             t.press(Vec2(517, 135));
             t.slide(t.v->blue_germ->getPosition() + Vec2(10, -160));
         },
         [](T& t) { t.slide(t.v->blue_germ->getPosition() + Vec2(11, -160)); }},
        {"black teeth", 5, nothing,
         [](T& t) {
             // Pulled: the panel opens, the tooth is not replaced yet.
             t.press(t.v->black_dent_tool->getPosition());
             t.slide(t.v->black_tooth1_probe->getPosition() - Vec2(10, 110));
             t.lift(t.v->touch_location);
             t.step(90);
         },
         [](T& t) { t.tap(Vec2(415, 430)); }},
        {"black dots", 6, nothing,
         [](T& t) {
             for (Sprite* dot : {t.v->black_dot3, t.v->black_dot5})
                 if (dot) dot->setPosition(kParked);
             t.v->black_dot1->setOpacity(10);
             t.press(Vec2(517, 135));
             t.slide(t.v->black_dot1->getPosition() + Vec2(10, -160));
             stepUntil(t, [&t] { return t.v->black_dot1->getOpacity() == 0; });  // faded, still there
             ASSERT_EQ(t.v->black_dot1->getOpacity(), 0);
         },
         [](T& t) { t.step(); }},
        {"red dots", 7, nothing,
         [](T& t) {
             for (Sprite* dot : {t.v->red_dot3, t.v->red_dot2, t.v->red_dot4})
                 if (dot) dot->setPosition(kParked);
             t.v->red_dot1->setOpacity(10);
             t.press(Vec2(517, 135));
             t.slide(t.v->red_dot1->getPosition() + Vec2(10, -160));
             stepUntil(t, [&t] { return t.v->red_dot1->getOpacity() == 0; });
             ASSERT_EQ(t.v->red_dot1->getOpacity(), 0);
         },
         [](T& t) { t.step(); }},
        {"water", 8,
         [](T& t) {
             t.v->water_frame = 11;
             t.v->water_sprite->setVisible(true);
         },
         [](T& t) {
             t.press(Vec2(740, 50));
             t.slide(t.v->teeth[3]->getPosition() - Vec2(-250, 250));
             // Down to the last frames (a wide probe drains over several teeth at once).
             stepUntil(t, [&t] { return t.v->water_frame <= 4; });
             ASSERT_TRUE(t.v->water_sprite->isVisible());
         },
         [](T& t) { stepUntil(t, [&t] { return !t.v->water_sprite->isVisible(); }); }},
        {"braces", 9, nothing,
         [](T& t) {
             t.press(Vec2(504, 157));
             t.slide(t.v->teeth[4]->getPosition() + Vec2(0, -30));
             t.lift(t.v->touch_location);
             ASSERT_EQ(t.v->braces_progress, 1);
             t.step(40);
             t.press(Vec2(504, 80));
         },
         [](T& t) { t.slide(t.v->teeth[12]->getPosition()); }},
    };
}

}  // namespace

TYPED_TEST(TeethGuide, EachTaskCuesOnceWhenItsLastTargetIsTreatedAndNeverBefore) {
    for (const DoneRow<TypeParam>& row : doneRows<TypeParam>()) {
        SCOPED_TRACE(row.name);
        this->openFull();
        auto* v = this->v;
        row.before(*this);
        this->goToTask(row.task);
        ASSERT_EQ(v->task_number, row.task);
        const int chimesBefore = this->chimes();

        row.almost(*this);
        if (this->HasFatalFailure()) return;
        EXPECT_FALSE(this->g().isDone(row.task));
        EXPECT_EQ(this->chimes(), chimesBefore);
        EXPECT_EQ(pictureOf(this->g().marker(row.task)), TaskGuide::kMarker);
        EXPECT_FALSE(this->g().arrowGlow()->isVisible());

        row.last(*this);
        EXPECT_TRUE(this->g().isDone(row.task));
        EXPECT_EQ(this->chimes(), chimesBefore + 1);
        EXPECT_EQ(pictureOf(this->g().marker(row.task)), TaskGuide::kMarkerDone);
        EXPECT_EQ(this->g().stars()->getPosition(), this->g().marker(row.task)->getPosition());
        EXPECT_TRUE(this->g().stars()->isActive());

        // Once: more of the same tool, and coming back to the task, add nothing.
        this->step(30);
        this->lift(v->touch_location);
        this->step(30);
        EXPECT_EQ(this->chimes(), chimesBefore + 1);
        if (row.task < 9) {
            // The next arrow glows until the task changes.
            EXPECT_TRUE(this->g().arrowGlow()->isVisible());
            EXPECT_TRUE(near(this->g().arrowGlow()->getPosition(), TeethFixtureBase::worldOf(v->next_button)));
            this->goToTask(row.task + 1);
            this->step();
            EXPECT_EQ(this->g().arrowGlow()->isVisible(), this->g().isDone(row.task + 1));
            this->goToTask(row.task);
            this->step();
            EXPECT_TRUE(this->g().arrowGlow()->isVisible());
        } else {
            // The way out glows where it bounces.
            EXPECT_TRUE(this->g().arrowGlow()->isVisible());
            EXPECT_TRUE(near(this->g().arrowGlow()->getPosition(), v->next_view_button->getPosition(), 12.f));
        }
        EXPECT_EQ(this->chimes(), chimesBefore + 1);
    }
}

TYPED_TEST(TeethGuide, ATaskWithNothingToTreatIsMarkedWithoutACue) {
    this->openFull();
    auto* v = this->v;
    // No water was let in: there is nothing to suck out.
    this->goToTask(8);
    this->step();
    EXPECT_TRUE(this->g().isDone(8));
    EXPECT_EQ(pictureOf(this->g().marker(8)), TaskGuide::kMarkerDone);
    EXPECT_EQ(this->chimes(), 0);
    EXPECT_TRUE(this->g().arrowGlow()->isVisible());
    // Nor does the hand show anything.
    EXPECT_EQ(this->framesUntilHint(400), -1);
    (void)v;
}

TYPED_TEST(TeethGuide, NineMarkersAlongTheShelfTheCurrentOneASizeUp) {
    this->openFull();
    auto* v = this->v;
    this->step();
    for (int task = 1; task <= 9; ++task) {
        SCOPED_TRACE(task);
        const Sprite* m = this->g().marker(task);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(pictureOf(m), TaskGuide::kMarker);
        EXPECT_TRUE(m->isVisible());
        // On the shelf's front edge, left to right, drawn over the shelf and the
        // resting tools (never hidden under the drill) and under the hand.
        EXPECT_TRUE(v->shelf_sprite->boundingBox().contains(m->getPosition()));
        EXPECT_GT(m->getZOrder(), v->shelf_sprite->getZOrder());
        EXPECT_TRUE(m->getZOrder() > v->cavity_tool->getZOrder() ||
                    (m->getZOrder() == v->cavity_tool->getZOrder() &&
                     m->getOrderOfArrival() > v->cavity_tool->getOrderOfArrival()));
        EXPECT_LT(m->getZOrder(), this->g().hand()->getZOrder());
        if (task > 1) {
            EXPECT_GT(m->getPosition().x, this->g().marker(task - 1)->getPosition().x);
        }
        EXPECT_FLOAT_EQ(m->getScaleX(), task == 1 ? 1.25f : 1.f);
    }
    EXPECT_EQ(this->g().marker(10), nullptr);
    this->goToTask(2);
    EXPECT_FLOAT_EQ(this->g().marker(1)->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(this->g().marker(2)->getScaleX(), 1.25f);
}
