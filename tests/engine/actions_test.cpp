// Actions and eases against their curves at chosen times, sequences with
// instant actions, repeat, pause and resume, frame animation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "actions/action.h"
#include "actions/action_manager.h"
#include "director/director.h"
#include "scene/sprite.h"
#include "support/engine_fixture.h"

using namespace sprout;
using sprout::testing::EngineTest;

namespace {

// Runs actions through the engine's own frame loop instead of calling their curves directly: a
// test puts a node into the fixture's scene, starts an action on it, advances whole frames with
// step() and reads the node back. Times are therefore counted in frames of 1/60 s, so a one-second
// action is due to end on frame 60. Order matters, since time only reaches an action while its
// node is in the running scene and not paused.
class Actions : public EngineTest {
protected:
    // The scene keeps the node alive, so the plain pointer holds good only until
    // removeFromParent().
    Node* addNode() {
        Node* n = Node::create();
        scene()->addChild(n);
        return n;
    }
};

// One row of the curve table. `make` is a factory, so the action is built only when its row runs,
// and `read` picks the one property that row checks.
struct CurveCase {
    const char* what;
    std::function<Action*()> make;
    int frames;               // 1/60 s each
    std::function<float(Node*)> read;
    float expect;
};

float px(Node* n) { return n->getPositionX(); }
float py(Node* n) { return n->getPositionY(); }

TEST_F(Actions, CurvesAtChosenTimes) {
    // Expected values follow from the curve formulas. The jump is a parabola, 4 * 50 * 0.25 * 0.75
    // = 37.5 at a quarter of its time. The in-out ease at 1/4 gives 0.5 * (2 * 0.25)^2 = 0.125 of
    // the 100 units, so 12.5. Fifteen frames of the half-second scale are half its time, so 1 to 2
    // reads 1.5. A half fade is 127.5, cut to the whole number 127.
    const CurveCase cases[] = {
        {"move-to half way", [] { return MoveTo::create(1.f, Vec2(100, 0)); }, 30, px, 50.f},
        {"move-to done", [] { return MoveTo::create(1.f, Vec2(100, 0)); }, 60, px, 100.f},
        {"scale-to a quarter in", [] { return ScaleTo::create(0.5f, 2.f); }, 15, [](Node* n) { return n->getScaleX(); }, 1.5f},
        {"scale-to x only", [] { return ScaleTo::create(0.5f, 3.f, 1.f); }, 30, [](Node* n) { return n->getScaleY(); }, 1.f},
        {"jump peak", [] { return JumpBy::create(1.f, Vec2(100, 0), 50.f, 1); }, 30, py, 50.f},
        {"jump quarter height", [] { return JumpBy::create(1.f, Vec2(100, 0), 50.f, 1); }, 15, py, 37.5f},
        {"jump quarter x", [] { return JumpBy::create(1.f, Vec2(100, 0), 50.f, 1); }, 15, px, 25.f},
        {"two jumps land between", [] { return JumpBy::create(1.f, Vec2(0, 0), 10.f, 2); }, 30, py, 0.f},
        {"jump-to end", [] { return JumpTo::create(1.5f, Vec2(300, -200), 80.f, 1); }, 90, py, -200.f},
        {"fade-to half", [] { return FadeTo::create(1.f, 0); }, 30, [](Node* n) { return float(n->getOpacity()); }, 127.f},
        {"ease in-out rate 2 at 1/4", [] { return EaseInOut::create(MoveTo::create(1.f, Vec2(100, 0)), 2.f); }, 15, px, 12.5f},
        {"ease in-out rate 2 at 3/4", [] { return EaseInOut::create(MoveTo::create(1.f, Vec2(100, 0)), 2.f); }, 45, px, 87.5f},
        {"back-in pulls back first", [] { return EaseBackIn::create(MoveTo::create(1.f, Vec2(100, 0))); }, 30, px, -8.76975f},
        {"back-out overshoots", [] { return EaseBackOut::create(MoveTo::create(1.f, Vec2(100, 0))); }, 30, px, 108.76975f},
        {"elastic-in period 20 at half", [] { return EaseElasticIn::create(MoveTo::create(1.f, Vec2(100, 0)), 20.f); }, 30, px, 3.0865f},
        {"bounce-in at half", [] { return EaseBounceIn::create(MoveTo::create(1.f, Vec2(100, 0))); }, 30, px, 23.4375f},
        {"eases end exactly", [] { return EaseBackOut::create(MoveTo::create(1.f, Vec2(100, 0))); }, 60, px, 100.f},
    };
    for (const auto& c : cases) {
        Node* n = addNode();
        n->runAction(c.make());
        step(c.frames);
        // The tolerance is 0.1% of the expected value, with a floor of 0.02 so that rows expecting
        // 0 do not demand an exact match. For the fade it is 0.127, tight enough to tell 127 from
        // 128.
        EXPECT_NEAR(c.read(n), c.expect, std::max(0.02f, std::fabs(c.expect) * 1e-3f)) << c.what;
        n->removeFromParent();
    }
}

TEST_F(Actions, RotateToTakesTheShortWayRound) {
    struct Case {
        float from, to;
        int frames;
        float expect;
    } cases[] = {
        {10.f, 350.f, 30, 0.f},    // -20 degrees, not +340
        {10.f, 350.f, 60, -10.f},
        {0.f, -5.f, 60, -5.f},
        {-5.f, 5.f, 30, 0.f},
        {370.f, 10.f, 60, 10.f},   // a whole turn is no turn
    };
    // From 10 to 350 the difference of 340 becomes -20, so the node passes 0 half way and ends at
    // -10; the result is not brought back into 0 to 360. From 370 the start itself counts as 10,
    // which is why the end reads 10 and not 370.
    for (const auto& c : cases) {
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.f, c.to));
        step(c.frames);
        EXPECT_NEAR(n->getRotation(), c.expect, 1e-2) << c.from << " -> " << c.to;
        n->removeFromParent();
    }
}

// Both turns cover the same frames, so 180 comes out only if each adds its own change to the
// current angle. If each wrote its start plus its progress, the last one would win and leave 90.
TEST_F(Actions, RotateBysRunningTogetherAddUp) {
    Node* n = addNode();
    n->runAction(RotateBy::create(1.f, 90.f));
    n->runAction(RotateBy::create(1.f, 90.f));
    step(60);
    EXPECT_NEAR(n->getRotation(), 180.f, 1e-2);
}

TEST_F(Actions, EndlessTinySpinsTurnTenDegreesPerFrameEach) {
    Node* n = addNode();
    // The turn lasts far less than a frame: 1/60 s would hold about 167 of them. The test fixes
    // the rate at one turn per frame instead.
    n->runAction(RepeatForever::create(RotateBy::create(0.0001f, 10.f)));
    step(2);  // the first frame may carry an extra turn
    // Measuring from here leaves the possible extra turn of the start out of the difference: ten
    // frames of 10 degrees are 100.
    const float a = n->getRotation();
    step(10);
    EXPECT_NEAR(n->getRotation() - a, 100.f, 1e-2);
    n->runAction(RepeatForever::create(RotateBy::create(0.0001f, 10.f)));
    step(2);
    const float b = n->getRotation();
    step(10);
    EXPECT_NEAR(n->getRotation() - b, 200.f, 1e-2) << "a second spin doubles the speed";
}

TEST_F(Actions, InstantActionInsideASequenceRunsAtItsExactTime) {
    Node* n = addNode();
    int calls = 0;
    std::uint64_t frameOfCall = 0;
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                      ++calls;
                                      frameOfCall = Director::instance().getFrameCount();
                                  }),
                                  MoveTo::create(0.5f, Vec2(10, 0))));
    // Read before any step, so the first frame sees `start` itself and the 30th sees start + 29.
    const std::uint64_t start = Director::instance().getFrameCount();
    step(29);
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frameOfCall, start + 29);  // the 30th frame (counter is bumped after the frame)
    step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3);
}

TEST_F(Actions, SequenceOfInstantsAfterAJumpRunsInOrder) {
    auto* s = Sprite::create();
    scene()->addChild(s);
    std::vector<int> order;
    // The callbacks push a negative number when the flip before them has not taken effect, so the
    // one list checks both the order and that each instant action is applied before the next runs.
    s->runAction(Sequence::create(JumpBy::create(1.f, Vec2(), 10.f, 1), CallFunc::create([&] { order.push_back(1); }),
                                  FlipX::create(true), CallFunc::create([&] { order.push_back(s->isFlipX() ? 2 : -2); }),
                                  FlipX::create(false), CallFunc::create([&] { order.push_back(s->isFlipX() ? -3 : 3); })));
    step(60);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(s->isFlipX());
}

TEST_F(Actions, SequenceEndsItsLastPartExactly) {
    // A shrink to 0 must reach 0, or the node keeps a sliver of a hit box.
    Node* n = addNode();
    n->setContentSize(Size(100, 100));
    n->runAction(Sequence::create(ScaleTo::create(0.3f, 1.3f), ScaleTo::create(0.2f, 0.f)));
    // The two parts last 0.5 s, or 30 frames; the 31st leaves room for rounding in the summed
    // frame times.
    step(31);
    EXPECT_EQ(n->getScaleX(), 0.f);
    EXPECT_TRUE(n->boundingBox().isEmpty());
}

TEST_F(Actions, RepeatForeverCarriesLeftoverTime) {
    Node* n = addNode();
    int calls = 0;
    // One round is 0.1 s, or 6 frames, giving 10 calls in 60 frames and 100 more in the next 600.
    // The long run would expose a small loss of time at each restart.
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    step(60);
    EXPECT_EQ(calls, 10);
    step(600);
    EXPECT_EQ(calls, 110);
}

TEST_F(Actions, BackOutSequenceOvershootsThenSettles) {
    Node* n = addNode();
    n->setPosition(Vec2(0, 0));
    // Delay then move, eased as a whole: the move overshoots its end and settles.
    n->runAction(EaseBackOut::create(Sequence::create(DelayTime::create(0.4f), MoveTo::create(1.f, Vec2(0, 100)))));
    // The overshoot is over by the last of the 84 frames (1.4 s), so the highest point has to be
    // collected frame by frame. It exceeds 100 only if the sequence passes progress above 1 on to
    // its last part.
    float peak = 0.f;
    for (int i = 0; i < 84; ++i) {
        step();
        peak = std::max(peak, n->getPositionY());
    }
    EXPECT_GT(peak, 100.5f);
    EXPECT_NEAR(n->getPositionY(), 100.f, 1e-3);
}

TEST_F(Actions, PausedTargetFreezesRunningAndLaterActionsUntilResumed) {
    Node* n = addNode();
    n->runAction(MoveTo::create(1.f, Vec2(60, 0)));
    step(30);
    ASSERT_NEAR(n->getPositionX(), 30.f, 1e-2);
    Director::instance().getActionManager().pauseTarget(n);
    // Started while the target is paused, so it must wait as well. After the resume the move needs
    // only its remaining 30 frames, while the scale needs all 60.
    n->runAction(ScaleTo::create(1.f, 3.f));
    step(60);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-2);
    EXPECT_FLOAT_EQ(n->getScaleX(), 1.f);
    Director::instance().getActionManager().resumeTarget(n);
    step(60);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-2);
    EXPECT_NEAR(n->getScaleX(), 3.f, 1e-3);
}

TEST_F(Actions, NodeOutsideARunningSceneWaitsUntilItEnters) {
    RefPtr<Node> n(Node::create());  // nothing else holds it while it is outside
    n->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
    step(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.f);
    scene()->addChild(n.get());
    // Exactly the length of the move: it arrives at 50 only if the 30 frames spent outside the
    // scene neither used up its time nor discarded it.
    step(30);
    EXPECT_NEAR(n->getPositionX(), 50.f, 1e-3);
}

TEST_F(Actions, ActionThatRemovesItsOwnTargetDoesNotCrash) {
    const long before = Node::liveNodes();
    Node* n = addNode();
    // The callback takes the target away in the middle of its own sequence, with a move still to
    // come.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([n] { n->removeFromParent(); }),
                                  MoveTo::create(1.f, Vec2(5, 5))));
    Node* m = addNode();
    // Here the running action is stopped from inside its own callback, and the action started
    // right after must survive that and reach 9.
    m->runAction(CallFunc::create([m] {
        m->stopAllActions();
        m->runAction(MoveTo::create(0.1f, Vec2(9, 9)));
    }));
    step(30);
    EXPECT_NEAR(m->getPositionX(), 9.f, 1e-3);
    m->removeFromParent();
    // One more frame lets go of whatever still holds the removed node before the live count is
    // compared.
    step();
    EXPECT_EQ(Node::liveNodes(), before);
}

TEST_F(Actions, AnimateShowsEachFrameForItsDelayAndTakesItsSize) {
    writePicture("f1.png", 10, 10);
    writePicture("f2.png", 20, 12);
    writePicture("f3.png", 30, 14);
    auto* s = Sprite::create("f1.png");
    scene()->addChild(s);
    s->runAction(Animate::create(Animation::create({"f1.png", "f2.png", "f3.png"}, 0.1f)));
    // Each picture lasts 6 frames, and the three sizes differ so that the size tells which one is
    // shown: the first through frame 5, the second from frame 6, the third from frame 12.
    step(5);
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    step(1);
    EXPECT_EQ(s->getContentSize(), Size(20, 12));
    step(6);
    EXPECT_EQ(s->getContentSize(), Size(30, 14));
    // Well past the end at frame 18: the last picture stays, and the finished action is no longer
    // counted as running.
    step(30);
    EXPECT_EQ(s->getContentSize(), Size(30, 14));
    EXPECT_EQ(s->numberOfRunningActions(), 0);
}

}  // namespace
