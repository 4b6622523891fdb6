// Touch and back-key dispatch: menus first, layers get the rest as a set, a
// gesture stays with its scene, handlers may replace the scene or remove nodes.
#include <gtest/gtest.h>

#include "base/log.h"
#include "director/director.h"
#include "director/transition.h"
#include "scene/menu.h"
#include "support/engine_fixture.h"

using namespace sprout;
using sprout::testing::EngineTest;

namespace {

// Turns each callback into one string, such as "began 1 2", so a test compares phases, finger ids
// and order in a single vector comparison.
class Recorder : public Layer {
public:
    // The layer is handed back autoreleased, so a caller has to give it a parent or hold it in a
    // RefPtr to keep it.
    static Recorder* make() {
        auto* r = new Recorder;
        r->init();
        r->autorelease();
        r->setTouchEnabled(true);
        r->setKeypadEnabled(true);
        return r;
    }
    // The event is logged before the hook runs, so a hook that replaces the scene or removes this
    // layer still leaves its own event on record.
    void onTouchesBegan(const TouchSet& t) override { log("began", t); if (onBegan) onBegan(); }
    void onTouchesMoved(const TouchSet& t) override { log("moved", t); }
    void onTouchesEnded(const TouchSet& t) override { log("ended", t); }
    void onTouchesCancelled(const TouchSet& t) override { log("cancelled", t); }
    void onBackKey() override { events.push_back("back"); if (onBack) onBack(); }
    // Ids are appended in the order of the set. Only the first touch sets `last`, so for a
    // two-finger event it holds the first finger's design point; an empty set leaves the old
    // value.
    void log(const char* what, const TouchSet& t) {
        std::string e = what;
        for (Touch* touch : t) e += " " + std::to_string(touch->getId());
        events.push_back(e);
        if (!t.empty()) last = t.front()->getLocation();
    }
    std::vector<std::string> events;
    Vec2 last;
    // Both stay empty unless a test sets them, which is why the callbacks test them first: calling
    // an empty std::function throws.
    std::function<void()> onBegan, onBack;
};

// Puts a recording layer and a one-item menu in the same scene, the menu at z 10. A touch can then
// be told apart by where it shows up: in `activations`, in the layer's events, or in neither.
class Dispatch : public EngineTest {
protected:
    void SetUp() override {
        writePicture("button.png", 100, 50);
        layer = Recorder::make();
        scene()->addChild(layer);
        item = MenuItemSprite::create("button.png", "button.png", [this](MenuItem*) { ++activations; });
        menu = Menu::create({item});
        menu->setPosition(Vec2(200, 200));  // the item is centred there: 150..250 x 175..225
        scene()->addChild(menu, 10);
        step();
    }
    // Borrowed pointers: the scene holds the nodes. A test that makes the scene go, or removes a
    // node, must take its own reference before it reads one of these afterwards.
    Recorder* layer = nullptr;
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
    int activations = 0;
};

// Under show-all on a 20:9 surface the bands beside the design area show side
// art only: a finger put down there reaches no menu and no layer, even where a
// box reaches past the design area's edge; a gesture begun on the design area
// keeps every event wherever the finger goes.
TEST_F(Dispatch, TouchesThatBeginBesideTheDesignAreaReachNothing) {
    Director& d = Director::instance();
    // Show-all takes the smaller scale: 1080 / 768 = 1.40625 against 2400 / 1024 = 2.34. The
    // design area is 1440 pixels wide, which leaves 480 pixels, about 341 design points, on either
    // side. So x = -300 and x = 1100 are still on the surface, inside a band.
    d.setFrameSize(2400, 1080);
    d.setDesignResolutionSize(1024, 768, ResolutionPolicy::ShowAll);
    menu->setPosition(Vec2(0, 200));  // the item's box: -50..50 x 175..225
    step();
    const struct {
        Vec2 at;
        int activations;
        bool layerSees;
    } kCases[] = {
        {Vec2(-20, 200), 0, false},   // on the item's box, but on the left band
        {Vec2(-300, 400), 0, false},  // deep in the left band
        {Vec2(1100, 400), 0, false},  // the right band
        {Vec2(20, 200), 1, false},    // the item, on the design area
        {Vec2(500, 400), 0, true},    // the layer, on the design area
    };
    for (const auto& c : kCases) {
        layer->events.clear();
        // The counter runs on through the cases, so each one is judged by the difference its own
        // tap makes.
        const int before = activations;
        rt.tap(c.at);
        EXPECT_EQ(activations - before, c.activations) << c.at.x << "," << c.at.y;
        EXPECT_EQ(!layer->events.empty(), c.layerSees) << c.at.x << "," << c.at.y;
    }
    layer->events.clear();
    // The finger goes down on the design area and is lifted at x = -200, inside the left band. The
    // layer must still get the end of the gesture, with the location not clamped to the design
    // area's edge.
    rt.drag(Vec2(500, 400), Vec2(-200, 400), 0.05);
    ASSERT_FALSE(layer->events.empty());
    EXPECT_EQ(layer->events.front(), "began 0");
    EXPECT_EQ(layer->events.back(), "ended 0");
    EXPECT_NEAR(layer->last.x, -200.f, 0.01f);
}

TEST_F(Dispatch, TouchOnAMenuItemNeverReachesTheLayer) {
    rt.touchDown(Vec2(200, 200));
    // Input is queued and handed out when a frame runs, so a step has to follow each touch call
    // before its effect can be read.
    step();
    EXPECT_TRUE(item->isSelected());
    // A move by (10, 5) stays within the item's box of 150..250 x 175..225, so the lift still
    // activates it.
    rt.touchMove(Vec2(210, 205));
    step();
    rt.touchUp(Vec2(210, 205));
    step();
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(layer->events.empty());
    EXPECT_FALSE(item->isSelected());
}

// Every case starts on the item and differs in how it ends. The cancelled one ends at the item's
// centre, so position alone is not enough to activate: the touch must also end normally.
TEST_F(Dispatch, MenuActivatesOnlyWhenTheTouchEndsOnTheItem) {
    struct Case {
        const char* what;
        Vec2 end;
        bool cancel;
        int activations;
    } cases[] = {
        {"ends on it", Vec2(160, 180), false, 1},
        {"slides off", Vec2(400, 400), false, 0},
        {"cancelled", Vec2(200, 200), true, 0},
    };
    for (const auto& c : cases) {
        activations = 0;
        rt.touchDown(Vec2(200, 200));
        step();
        rt.touchMove(c.end);
        step();
        if (c.cancel) rt.touchCancel(c.end);
        else rt.touchUp(c.end);
        step();
        EXPECT_EQ(activations, c.activations) << c.what;
        // Tracking has to stop even when nothing was activated; the next case needs a menu that
        // takes a new touch.
        EXPECT_FALSE(menu->isTracking()) << c.what;
    }
    // Sliding off to (400, 400) does not hand the touch over: the menu that took it keeps it to
    // the end, and the layer under that point hears nothing.
    EXPECT_TRUE(layer->events.empty());
}

TEST_F(Dispatch, HiddenDisabledOrShrunkItemsLetTheTouchThrough) {
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"item disabled", [this] { item->setEnabled(false); }},
        {"item hidden", [this] { item->setVisible(false); }},
        {"menu disabled", [this] { menu->setEnabled(false); }},
        {"menu hidden", [this] { menu->setVisible(false); }},
        {"item scaled to 0", [this] { item->setScale(0.f); }},
    };
    for (const auto& c : cases) {
        // Everything is restored before a case makes its one change, so an item disabled by the
        // first case cannot be the reason a later one passes.
        item->setEnabled(true);
        item->setVisible(true);
        item->setScale(1.f);
        menu->setEnabled(true);
        menu->setVisible(true);
        c.make();
        layer->events.clear();
        rt.tap(Vec2(200, 200));
        // The layer must get the whole tap, both phases of finger 0, and not just the part the
        // menu declined.
        EXPECT_EQ(layer->events, (std::vector<std::string>{"began 0", "ended 0"})) << c.what;
    }
    EXPECT_EQ(activations, 0);
}

TEST_F(Dispatch, LayersGetTheirPointsInDesignSpaceAsOneSet) {
    // Two fingers in one platform event arrive as one set.
    TouchPoint pts[2] = {{1, 10.f, 758.f}, {2, 500.f, 384.f}};
    // Finger 1 is at surface y 758 on a surface 768 high, so its design y is 768 - 758 = 10.
    // `last` holds that finger because it comes first in the set.
    Director::instance().getTouchDispatcher().post(TouchPhase::Began, pts, 2);
    step();
    ASSERT_EQ(layer->events.size(), 1u);
    EXPECT_EQ(layer->events[0], "began 1 2");
    EXPECT_NEAR(layer->last.x, 10.f, 1e-3);
    EXPECT_NEAR(layer->last.y, 10.f, 1e-3);  // surface y runs down
}

// A surface pixel becomes a design point once, when the event is dispatched:
// the touch keeps its design locations (current, previous, start) and the
// pixel it came from, and a later change of the surface does not move them.
TEST_F(Dispatch, ATouchIsConvertedOnceAtDispatchAndKeepsItsSurfacePixel) {
    Director& d = Director::instance();
    d.setFrameSize(2400, 1080);  // show-all: 1.40625 pixels a point, the design area from x = 480
    d.setDesignResolutionSize(1024, 768, ResolutionPolicy::ShowAll);
    // Keeps the Touch object itself, not a copy of its numbers, so the test can ask it again after
    // the surface has changed.
    struct Holder : Layer {
        void onTouchesMoved(const TouchSet& t) override { touch = t.front(); }
        RefPtr<Touch> touch;
    };
    auto* holder = new Holder;
    holder->init();
    holder->autorelease();
    holder->setTouchEnabled(true);
    scene()->addChild(holder);
    step();
    // Design point to surface pixel, with y flipped: (100, 200) becomes (620.625, 798.75) and
    // (300, 400) becomes (901.875, 517.5).
    auto pixel = [](float x, float y) { return TouchPoint{3, 480.f + 1.40625f * x, 1080.f - 1.40625f * y}; };
    const TouchPoint down = pixel(100, 200), moved = pixel(300, 400);
    d.getTouchDispatcher().post(TouchPhase::Began, &down, 1);
    step();
    d.getTouchDispatcher().post(TouchPhase::Moved, &moved, 1);
    step();
    // The checks below dereference the touch, so the test has to stop here if no move arrived.
    ASSERT_TRUE(holder->touch);
    // There has been just one move, so the previous and the start location are the same point,
    // (100, 200).
    auto expectKept = [&](const char* when) {
        const Touch& t = *holder->touch;
        const struct {
            const char* what;
            Vec2 got, want;
        } kCases[] = {
            {"location", t.getLocation(), Vec2(300, 400)},
            {"previous", t.getPreviousLocation(), Vec2(100, 200)},
            {"start", t.getStartLocation(), Vec2(100, 200)},
            {"surface pixel", t.getLocationInView(), Vec2(moved.x, moved.y)},
        };
        for (const auto& c : kCases) {
            EXPECT_NEAR(c.got.x, c.want.x, 1e-3) << c.what << " " << when;
            EXPECT_NEAR(c.got.y, c.want.y, 1e-3) << c.what << " " << when;
        }
    };
    expectKept("at dispatch");
    // One pixel is now one point. A touch that converted its pixel on request would now answer
    // (901.875, 250.5) in place of (300, 400).
    d.setFrameSize(1024, 768);
    d.setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    expectKept("after the surface changed");
    d.getTouchDispatcher().post(TouchPhase::Ended, &moved, 1);
    step();
}

TEST_F(Dispatch, TopmostMenuIsServedFirst) {
    int under = 0;
    auto* other = MenuItemSprite::create("button.png", "button.png", [&](MenuItem*) { ++under; });
    Menu* low = Menu::create({other});
    low->setPosition(Vec2(200, 200));
    // Both items cover the same box. This menu is added later but at a lower z, so the result
    // shows that z decides and not the order of arrival.
    scene()->addChild(low, 5);  // below the fixture's menu at z 10
    step();
    rt.tap(Vec2(200, 200));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(under, 0);
}

TEST_F(Dispatch, ReplacingTheSceneInsideAHandlerFinishesOnTheOldScene) {
    Scene* next = Scene::create();
    Recorder* nextLayer = Recorder::make();
    next->addChild(nextLayer);
    bool stillRunningInHandler = false;
    // replaceScene only notes the change: the running scene stays the same until the handler has
    // returned, and the swap is done within the same step.
    layer->onBegan = [&] {
        Director::instance().replaceScene(next);
        // The rest of the handler still runs on the old scene.
        stillRunningInHandler = Director::instance().getRunningScene() == scene() && layer->isRunning();
    };
    Scene* old = scene();
    // The extra reference keeps the old scene alive past the swap so that isRunning() can be
    // asked. Once it is released, the scene and `layer` under it may be gone, so the rest of the
    // test uses the new layer only.
    old->retain();
    rt.touchDown(Vec2(500, 500));
    step();
    EXPECT_TRUE(stillRunningInHandler);
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    EXPECT_FALSE(old->isRunning());
    old->release();
    // The rest of that gesture belongs to the old scene: the new one sees none of it.
    rt.touchMove(Vec2(510, 500));
    rt.touchUp(Vec2(510, 500));
    step();
    EXPECT_TRUE(nextLayer->events.empty());
    // A new gesture with the same finger id 0 does reach the new scene: what was withheld was the
    // old gesture, not the finger.
    rt.tap(Vec2(100, 100));
    EXPECT_EQ(nextLayer->events, (std::vector<std::string>{"began 0", "ended 0"}));
}

TEST_F(Dispatch, HandlerRemovingTheMenuAndLayerDoesNotCrash) {
    // The layer removes itself while its own handler is running, and removes the menu while that
    // menu is tracking finger 1 from the same event.
    layer->onBegan = [this] {
        menu->removeFromParent();
        layer->removeFromParent();
    };
    // Surface y 568 is design y 200, the item's centre; the second finger is at design (600, 468),
    // clear of the item, and goes to the layer.
    TouchPoint pts[2] = {{1, 200.f, 568.f}, {2, 600.f, 300.f}};  // the first on the menu item
    Director::instance().getTouchDispatcher().post(TouchPhase::Began, pts, 2);
    step();
    // Both fingers end after their targets have left the scene. The item must not activate, and
    // the test reads no node pointer from here on.
    Director::instance().getTouchDispatcher().post(TouchPhase::Ended, pts, 2);
    step();
    EXPECT_EQ(activations, 0);
}

TEST_F(Dispatch, BackKeyReachesKeypadLayersAndMayReplaceTheScene) {
    Scene* next = Scene::create();
    RefPtr<Recorder> keep(layer);  // the old scene and its layer go with the change
    layer->onBack = [next] { Director::instance().replaceScene(next); };
    rt.back();
    step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"back"}));
    EXPECT_EQ(Director::instance().getRunningScene(), next);
}

TEST_F(Dispatch, NothingIsDispatchedDuringATransition) {
    Scene* next = Scene::create();
    Recorder* nextLayer = Recorder::make();
    next->addChild(nextLayer);
    RefPtr<Recorder> keep(layer);
    Director::instance().replaceScene(TransitionFade::create(1.f, next));
    step();
    ASSERT_TRUE(Director::instance().isInTransition());
    // Input given during the fade is dropped, not saved up: after the fade the new layer's list
    // holds the later tap and nothing else.
    rt.tap(Vec2(500, 500));
    rt.back();
    step(10);
    EXPECT_TRUE(layer->events.empty());
    EXPECT_TRUE(nextLayer->events.empty());
    step(60);
    ASSERT_EQ(Director::instance().getRunningScene(), next);
    rt.tap(Vec2(500, 500));
    EXPECT_EQ(nextLayer->events, (std::vector<std::string>{"began 0", "ended 0"}));
}

// Posts one event of the given fingers, all at one design point.
void post(TouchPhase phase, std::vector<int> ids, Vec2 design) {
    // The dispatcher takes surface pixels, so the design point is converted back first.
    const Vec2 v = Director::instance().convertToUI(design);
    std::vector<TouchPoint> pts;
    for (int id : ids) pts.push_back(TouchPoint{id, v.x, v.y});
    Director::instance().getTouchDispatcher().post(phase, pts.data(), static_cast<int>(pts.size()));
}

// While the loop stands, a move replaces the last queued event if that is a move of the same
// fingers. The runs {1}, {1, 2}, {1} stay three events, as only neighbours merge, and with the end
// that makes 4. With the loop running, all 30 + 30 + 10 + 1 = 71 are kept.
TEST_F(Dispatch, MovesOfTheSameFingersCoalesceOnlyWhileTheLoopStands) {
    struct Case {
        bool stopped;
        std::size_t queued;
        std::vector<std::string> events;
    };
    std::vector<std::string> running;
    for (int i = 0; i < 30; ++i) running.push_back("moved 1");
    for (int i = 0; i < 30; ++i) running.push_back("moved 1 2");
    for (int i = 0; i < 10; ++i) running.push_back("moved 1");
    running.push_back("ended 1");
    const Case cases[] = {
        {true, 4, {"moved 1", "moved 1 2", "moved 1", "ended 1"}},
        {false, 71, running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopped ? "stopped" : "running");
        Director& d = Director::instance();
        post(TouchPhase::Began, {1, 2}, Vec2(400, 400));
        step();
        layer->events.clear();
        // Stopped only after the step above has delivered the began event, so the queue is empty
        // when the moves are counted.
        if (c.stopped) d.stopAnimation();
        for (int i = 0; i < 30; ++i) post(TouchPhase::Moved, {1}, Vec2(401.f + i, 400));
        for (int i = 0; i < 30; ++i) post(TouchPhase::Moved, {1, 2}, Vec2(500, 401.f + i));
        for (int i = 0; i < 10; ++i) post(TouchPhase::Moved, {1}, Vec2(600, 401.f + i));
        post(TouchPhase::Ended, {1}, Vec2(620, 420));
        EXPECT_EQ(d.getTouchDispatcher().queuedEvents(), c.queued);
        d.startAnimation();
        step();
        EXPECT_EQ(layer->events, c.events);
        EXPECT_NEAR(layer->last.x, 620.f, 0.01f) << "the newest point is the one kept";
        // Finger 2 is still down; lifting it lets the next case begin both fingers afresh.
        post(TouchPhase::Ended, {2}, Vec2(620, 420));
        step();
    }
}

TEST_F(Dispatch, AFloodWhileStoppedIsCappedToTheNewestAndLogsOnce) {
    Director& d = Director::instance();
    LogCapture logs;
    d.stopAnimation();
    const int fingers = 50000;
    // Began and ended alternate, so there are no moves to merge and all 100000 events press on the
    // cap. The point (400, 400) is off the menu item, so what survives goes to the layer.
    for (int id = 10; id < 10 + fingers; ++id) {
        post(TouchPhase::Began, {id}, Vec2(400, 400));
        post(TouchPhase::Ended, {id}, Vec2(400, 400));
    }
    const std::size_t queued = d.getTouchDispatcher().queuedEvents();
    EXPECT_LE(queued, TouchDispatcher::kMaxQueuedEvents);
    // Dropping may take out a block of old events at once, so the queue may be below its cap, but
    // by no more than a quarter.
    EXPECT_GE(queued, TouchDispatcher::kMaxQueuedEvents * 3 / 4);
    EXPECT_EQ(logs.count("the oldest are dropped"), 1) << logs.text();
    d.startAnimation();
    step();
    ASSERT_EQ(layer->events.size(), queued);
    EXPECT_EQ(layer->events.back(), "ended " + std::to_string(10 + fingers - 1));
    // Fingers whose events were dropped must not stay counted as down.
    EXPECT_EQ(d.getTouchDispatcher().touchesDown(), 0);

    // One event larger than the cap of points is kept while it is the newest.
    std::vector<int> many;
    for (int id = 0; id < static_cast<int>(TouchDispatcher::kMaxQueuedPoints) + 100; ++id) many.push_back(id);
    post(TouchPhase::Began, many, Vec2(300, 300));
    EXPECT_EQ(d.getTouchDispatcher().queuedEvents(), 1u);
    post(TouchPhase::Began, {7}, Vec2(300, 300));
    EXPECT_EQ(d.getTouchDispatcher().queuedEvents(), 1u) << "the huge event is the oldest and goes";
    EXPECT_EQ(logs.count("the oldest are dropped"), 2) << "a new backlog is logged again";
    layer->events.clear();
    step();
    // Finger 7 was also in the dropped event. That one was never dispatched, so its new began
    // arrives as an ordinary first touch.
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 7"}));
}

}  // namespace
