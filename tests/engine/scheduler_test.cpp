// Timed callbacks: intervals, delays, the keep-the-countdown rule, and callbacks
// that die with their node.
#include <gtest/gtest.h>

#include "director/director.h"
#include "support/engine_fixture.h"

using namespace sprout;
using sprout::testing::EngineTest;

namespace {

// Drives node callbacks through a fixed number of frames and compares how often they ran with what
// the interval or delay allows. Each test puts a node into the fixture's scene, schedules one of
// its methods and calls step, which advances time by whole frames, 60 to the second by the cases
// here. Ticker counts its runs in plain fields, so a check is only valid while the scene or a
// retain keeps the node alive.
class Ticker : public Node {
public:
    static Ticker* make() {
        auto* t = new Ticker;
        t->autorelease();
        return t;
    }
    void tick(float) { ++ticks; frames.push_back(Director::instance().getFrameCount()); }
    void once(float) { ++onces; }
    void selfStop(float) {
        ++ticks;
        unschedule(&Ticker::selfStop);
    }
    void update(float) override { ++updates; }
    int ticks = 0, onces = 0, updates = 0;
    std::vector<std::uint64_t> frames;
};

class Scheduling : public EngineTest {
protected:
    // The returned pointer carries no ownership: make has autoreleased the node, so the scene's
    // reference keeps it alive, and removing it may free it.
    Ticker* add() {
        Ticker* t = Ticker::make();
        scene()->addChild(t);
        return t;
    }
};

TEST_F(Scheduling, IntervalsFireOnTheirFrame) {
    struct Case {
        float interval;
        int frames;
        int expect;
    } cases[] = {
        {0.f, 10, 10},    // every frame
        {0.2f, 11, 0},    // 0.2 s is 12 frames
        {0.2f, 12, 1},
        {0.2f, 120, 10},
        {1.0f, 59, 0},
        {1.0f, 60, 1},
    };
    for (const auto& c : cases) {
        Ticker* t = add();
        t->schedule(&Ticker::tick, c.interval);
        step(c.frames);
        EXPECT_EQ(t->ticks, c.expect) << "interval " << c.interval << " over " << c.frames << " frames";
        t->removeFromParent();
    }
}

TEST_F(Scheduling, OnceAfterADelayRunsOnceOnTime) {
    struct Case {
        float delay;
        int before;  // frames without a run
    } cases[] = {{0.5f, 29}, {1.0f, 59}, {2.0f, 119}};
    for (const auto& c : cases) {
        Ticker* t = add();
        t->scheduleOnce(&Ticker::once, c.delay);
        // Half a second is 30 frames, so 29 pass without a run and the next step brings it; 300
        // more frames would expose a repeat.
        step(c.before);
        EXPECT_EQ(t->onces, 0) << c.delay;
        step(1);
        EXPECT_EQ(t->onces, 1) << c.delay;
        step(300);
        EXPECT_EQ(t->onces, 1) << c.delay;
        EXPECT_FALSE(t->isScheduled(&Ticker::once));
        t->removeFromParent();
    }
}

TEST_F(Scheduling, SchedulingAgainKeepsTheCountdown) {
    Ticker* t = add();
    t->scheduleOnce(&Ticker::once, 1.0f);
    step(40);
    // A second request for the same callback does not restart the wait.
    t->scheduleOnce(&Ticker::once, 1.0f);
    // Frames 41 to 60 finish the first request's second. Had the wait restarted at frame 40, the
    // run would come at frame 100 and the count here would be 0.
    step(20);
    EXPECT_EQ(t->onces, 1);
    step(60);
    EXPECT_EQ(t->onces, 1);
}

TEST_F(Scheduling, SchedulingAgainOnlyChangesTheInterval) {
    Ticker* t = add();
    t->schedule(&Ticker::tick, 1.0f);
    step(30);
    t->schedule(&Ticker::tick, 0.5f);  // already half a second counted: due now
    step(1);
    EXPECT_EQ(t->ticks, 1);
    step(30);
    EXPECT_EQ(t->ticks, 2);
}

TEST_F(Scheduling, ACallbackMayUnscheduleItself) {
    Ticker* t = add();
    t->schedule(&Ticker::selfStop, 1.0f);
    step(600);
    EXPECT_EQ(t->ticks, 1);
}

TEST_F(Scheduling, CallbacksRunInTheOrderTheyWereScheduled) {
    std::vector<int> order;
    struct Rec : Node {
        std::vector<int>* out = nullptr;
        int id = 0;
        void fire(float) { out->push_back(id); }
    };
    std::vector<Rec*> recs;
    for (int i = 0; i < 4; ++i) {
        auto* r = new Rec;
        r->autorelease();
        r->out = &order;
        r->id = i;
        scene()->addChild(r, 10 - i);  // drawing order is the reverse
        recs.push_back(r);
    }
    for (Rec* r : recs) r->schedule(&Rec::fire, 0.f);
    step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Scheduling, CallbacksDieWithTheirNodeAndWaitWhileItIsOutOfTheScene) {
    Ticker* t = add();
    t->schedule(&Ticker::tick, 0.f);
    t->scheduleUpdate();
    step(3);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_EQ(t->updates, 3);
    // Detached without cleanup: held, not run.
    t->retain();
    // The retain above stands in for the scene's reference while the node is detached; release
    // comes only after addChild has taken it again.
    t->removeFromParent(false);
    step(3);
    EXPECT_EQ(t->ticks, 3);
    scene()->addChild(t);
    t->release();
    step(2);
    // 3 runs before the detachment plus 2 after the return; the 3 detached frames are not made up.
    EXPECT_EQ(t->ticks, 5);
    // Removed with cleanup: gone for good.
    const std::size_t before = Director::instance().getScheduler().count();
    t->removeFromParent();
    // Two entries go, the tick callback and the per-frame update.
    EXPECT_EQ(Director::instance().getScheduler().count(), before - 2);
    step(3);
}

TEST_F(Scheduling, DestroyedNodeLeavesNoCallbackBehind) {
    const std::size_t before = Director::instance().getScheduler().count();
    {
        Ticker* t = add();
        t->schedule(&Ticker::tick, 0.5f);
        t->scheduleOnce(&Ticker::once, 2.f);
        t->removeFromParent();
    }
    // 200 frames pass both due times, 30 frames for the tick and 120 for the delayed call.
    step(200);  // a freed node would be called here (ASan)
    EXPECT_EQ(Director::instance().getScheduler().count(), before);
}

}  // namespace
