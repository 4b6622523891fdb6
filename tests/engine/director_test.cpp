// Scene changes, leaks across them, the frame loop's clock, transitions, and
// work posted from other threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "actions/action.h"
#include "audio/audio_engine.h"
#include "audio_fixtures.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/director.h"
#include "director/transition.h"
#include "render/renderer.h"
#include "scene/sprite.h"
#include "support/engine_fixture.h"

using namespace sprout;
using sprout::testing::EngineTest;

namespace {

// These tests drive the shared Director one frame at a time, through the fixture's step() or by
// calling mainLoop with made-up clock readings, and then look at what the frame did. Small scene
// nodes, renderers and ref-counted objects defined between the tests count their calls or emit
// trace marks, so results are compared as numbers or as an ordered list. Director and AudioEngine
// are process-wide, so a test that installs its own renderer puts the fixture's back before that
// renderer goes out of scope. Requests such as replaceScene or posted work take effect inside a
// later frame, which is why checks stand on both sides of a step().
class DirectorTest : public EngineTest {};

// A scene full of nodes with actions and callbacks, like a screen.
struct Busy : Layer {
    // The layer is autoreleased, so the caller must add it to a parent before the pool drains or
    // it is freed.
    static Busy* make(int children) {
        auto* b = new Busy;
        b->init();
        b->autorelease();
        for (int i = 0; i < children; ++i) {
            Sprite* s = Sprite::create();
            // An endless action never leaves the action manager by itself, so the count can fall
            // back only if leaving the scene removes it.
            s->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
            b->addChild(s, i % 3);
        }
        b->schedule(&Busy::tick, 0.1f);
        // Five seconds outlast the few frames a scene lives in the leak test, so this one-shot is
        // still pending when its layer goes and has to be cancelled.
        b->scheduleOnce(&Busy::later, 5.f);
        return b;
    }
    void tick(float) { ++ticks; }
    void later(float) { ++lateRuns; }
    int ticks = 0;
    int lateRuns = 0;
};

TEST_F(DirectorTest, ReplacedSceneExitsStopsEverythingAndIsFreed) {
    // The baselines are taken while the fixture's scene runs. Comparing against them, not against
    // zero, leaves out whatever the fixture itself keeps alive.
    const long nodesBefore = Node::liveNodes();
    const std::size_t timersBefore = Director::instance().getScheduler().count();
    const std::size_t actionsBefore = Director::instance().getActionManager().count();
    // Repeating the swap makes a leak add up: each round brings a scene, a layer and 50 sprites,
    // 50 actions and the layer's two timers.
    for (int round = 0; round < 5; ++round) {
        Scene* s = Scene::create();
        s->addChild(Busy::make(50));
        Director::instance().replaceScene(s);
        step(10);
        EXPECT_EQ(Director::instance().getRunningScene(), s);
    }
    // The last busy scene needs a successor too, or its nodes would still be counted. The swap
    // happens within a frame, so the counts are read after stepping.
    Director::instance().replaceScene(Scene::create());
    step(2);
    // One empty scene runs, as before the rounds (the fixture's was replaced).
    EXPECT_EQ(Node::liveNodes(), nodesBefore);
    EXPECT_EQ(Director::instance().getScheduler().count(), timersBefore);
    EXPECT_EQ(Director::instance().getActionManager().count(), actionsBefore);
}

TEST_F(DirectorTest, ReplaceTakesEffectAfterTheCurrentFrameWork) {
    Scene* first = scene();
    Scene* next = Scene::create();
    // The call just records the request. Code that asks for a new scene in the middle of a frame
    // can go on using the running one until that frame's work is over.
    Director::instance().replaceScene(next);
    EXPECT_EQ(Director::instance().getRunningScene(), first);
    step();
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
}

TEST_F(DirectorTest, ReplaceWithNoSceneKeepsTheRunningOne) {
    // A null request is dropped, so the following frame still has a scene to run.
    Director::instance().replaceScene(nullptr);
    step();
    EXPECT_EQ(Director::instance().getRunningScene(), scene());
}

TEST_F(DirectorTest, FirstFrameAfterARestartDoesNotGetTheTimeSpentStopped) {
    Node* n = Node::create();
    scene()->addChild(n);
    // 100 points in 10 seconds is 10 points a second, so the x position serves as a clock: x / 10
    // is the time the scene has been given.
    n->runAction(MoveTo::create(10.f, Vec2(100, 0)));
    Director& d = Director::instance();
    // mainLoop takes an absolute time in seconds and derives the step from the previous reading,
    // so the first reading has nothing to be measured against.
    d.mainLoop(100.0);  // first measured frame: dt 0
    d.mainLoop(100.1);
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-3);
    d.stopAnimation();
    d.mainLoop(150.0);  // stopped: nothing happens
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-3);
    d.startAnimation();
    d.mainLoop(500.0);  // restarted after a long pause: dt 0
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-3);
    // The base is now 500.0, not 100.1 or 150.0: 0.1 s passes and x goes from 1 to 2.
    d.mainLoop(500.1);
    EXPECT_NEAR(n->getPositionX(), 2.f, 1e-3);
    // A stall (a debugger, a swapped-out process) advances at most a quarter second.
    d.mainLoop(510.0);
    // The gap is 9.9 s but counts as 0.25 s, which is 2.5 points: 2 + 2.5 = 4.5.
    EXPECT_NEAR(n->getPositionX(), 4.5f, 1e-3);
}

TEST_F(DirectorTest, FadeKeepsBothScenesAliveThenFreesTheOldOne) {
    Scene* old = scene();
    // Without this extra reference the old scene would be freed when the fade ends, and the checks
    // on it below would read freed memory.
    old->retain();
    Scene* next = Scene::create();
    Busy* busy = Busy::make(3);
    next->addChild(busy);
    // The transition is itself the scene handed to the director. It wraps the next scene and gives
    // way to it when the fade is over.
    Director::instance().replaceScene(TransitionFade::create(1.0f, next));
    step();
    ASSERT_TRUE(Director::instance().isInTransition());
    EXPECT_TRUE(old->isRunning());
    EXPECT_TRUE(next->isRunning());
    // One frame starts the fade; these 59 and the one after them carry it through its full second.
    step(59);
    // The in scene animates while the fade runs.
    EXPECT_GT(busy->ticks, 0);
    step(1);
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->referenceCount(), 1u) << "only this test holds the old scene";
    old->release();
}

TEST_F(DirectorTest, ProgressRevealGrowsFromTheCentre) {
    const Size win(1024, 768);
    EXPECT_TRUE(TransitionProgressInOut::revealRect(win, 0.f).isEmpty());
    // At half progress the width is 1024 * 0.5 = 512, centred on x = 512, so the opening runs from
    // 256 to 768.
    const Rect half = TransitionProgressInOut::revealRect(win, 0.5f);
    EXPECT_FLOAT_EQ(half.midX(), 512.f);
    EXPECT_FLOAT_EQ(half.midY(), 384.f);
    EXPECT_FLOAT_EQ(half.size.width, 512.f);
    EXPECT_EQ(TransitionProgressInOut::revealRect(win, 1.f), Rect(0, 0, 1024, 768));
}

TEST_F(DirectorTest, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
    int ran = 0;
    std::thread::id where;
    // The thread does nothing but queue. The closures write ran and where later, on the test's own
    // thread, so plain variables are enough.
    std::thread t([&] {
        for (int i = 0; i < 100; ++i)
            Director::instance().runOnRenderThread([&] {
                ++ran;
                where = std::this_thread::get_id();
            });
    });
    t.join();
    // After the join all 100 closures are queued, so a zero here shows that posting does not run
    // them on the posting thread.
    EXPECT_EQ(ran, 0);
    step();
    EXPECT_EQ(ran, 100);
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(DirectorTest, ViewPointsMapOntoTheDesignSpace) {
    Director& d = Director::instance();
    d.setFrameSize(2048, 1536);
    // View points count y downwards and the design space counts it upwards, so the view's top
    // right corner becomes (1024, 768).
    Vec2 p = d.convertToGL(Vec2(2048, 0));
    EXPECT_FLOAT_EQ(p.x, 1024.f);
    EXPECT_FLOAT_EQ(p.y, 768.f);
    d.setFrameSize(800, 480);  // a different shape: x and y stretch independently
    // x scales by 1024 / 800, so 400 becomes 512, while y = 480 is the bottom edge and becomes 0.
    p = d.convertToGL(Vec2(400, 480));
    EXPECT_FLOAT_EQ(p.x, 512.f);
    EXPECT_FLOAT_EQ(p.y, 0.f);
    // The way back uses the same two factors: 512 * 800 / 1024 = 400 and (768 - 384) * 480 / 768 =
    // 240.
    const Vec2 back = d.convertToUI(Vec2(512, 384));
    EXPECT_FLOAT_EQ(back.x, 400.f);
    EXPECT_FLOAT_EQ(back.y, 240.f);
    EXPECT_EQ(d.getWinSize(), Size(1024, 768));
}

// ---- one frame owner: every duty of a frame, in one order ----

void mark(const char* what) { trace::emit("frame", what, ""); }

struct MarkingRenderer : NullRenderer {
    void beginFrame() override { mark("draw"); }
    void submit() override { mark("submit"); }
};

// The destructor leaves the mark, so an autoreleased instance shows when in the frame the pool is
// drained.
struct MarkedRef : Ref {
    ~MarkedRef() override { mark("released"); }
};

struct TouchMarker : Layer {
    static TouchMarker* make() {
        auto* l = new TouchMarker;
        l->init();
        l->autorelease();
        l->setTouchEnabled(true);
        return l;
    }
    void onTouchesBegan(const TouchSet&) override { mark("touch"); }
    void tick(float) { mark("timer"); }
};

TEST_F(DirectorTest, AFrameDoesEveryDutyInOneOrder) {
    if (!sprout::testing::haveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    ASSERT_TRUE(sprout::testing::makeTone(pictures.path(), {"blip.mp3", 441, 0.05}));
    AudioEngine::selectBackend("none");  // sounds end by the wall clock

    TouchMarker* layer = TouchMarker::make();
    scene()->addChild(layer);
    // This frame runs before the recorder exists, so the layer is already in the running scene and
    // the recorded frame holds no set-up work.
    step();
    MarkingRenderer renderer;
    Director& d = Director::instance();
    d.setRenderer(&renderer, [] { mark("present"); });

    trace::Recorder rec;
    AudioEngine::instance().playEffect("blip.mp3");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the effect is over
    layer->runAction(CallFunc::create([] { mark("action"); }));
    // With no interval and no delay the timer is due in the very next frame.
    layer->schedule(&TouchMarker::tick, 0.f, 0, 0.f);
    rt.touchDown(Vec2(500, 400));
    // This work is queued after the action, the timer and the touch, yet it is expected first, so
    // the result cannot simply mirror the order of the calls here.
    d.runOnRenderThread([] { mark("queued work"); });
    (new MarkedRef)->autorelease();
    step();

    std::vector<std::string> order;
    // Other trace events are skipped. The audio engine reports its own update, which is renamed
    // here to take its place among the marks.
    for (const trace::Event& e : rec.events()) {
        if (e.kind == "frame") order.push_back(e.name);
        if (e.kind == "audio" && e.name == "update") order.push_back("audio upkeep");
    }
    const std::vector<std::string> expected{"queued work", "action", "timer", "audio upkeep", "touch",
                                            "draw",        "submit", "present", "released"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(AudioEngine::instance().heldVoices(), 0) << "the frame gave the ended effect's voice back";
    d.setRenderer(&rt.renderer());
}

// A renderer that has the driver build draw variants ahead for its first
// `variantFrames` frames.
struct VariantBuildingRenderer : NullRenderer {
    // Counts down once per submitted frame: starting at 5, buildingVariantsAhead() turns false
    // after the fifth submit.
    int variantFrames = 0;
    bool buildingVariantsAhead() const override { return variantFrames > 0; }
    void submit() override {
        if (variantFrames > 0) --variantFrames;
    }
};

// The sound thread's launch work (here a looping effect's decode) waits for
// the first frame and for the frames in which the renderer has variants
// built, whose compile would wait behind a library the thread loads; a
// renderer that never ends them holds it a second at most.
TEST_F(DirectorTest, LaunchSoundWorkWaitsForTheRenderersVariantsAtMostASecond) {
    if (!sprout::testing::haveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
    ASSERT_TRUE(sprout::testing::makeTone(pictures.path(), {"hum.mp3", 441, 0.25}));
    Director& d = Director::instance();
    AudioEngine& audio = AudioEngine::instance();
    // Updates the engine, renders 256 stereo frames and tells whether a sample is non-zero. A
    // loopback render that fails counts as silence.
    auto heard = [&audio] {
        std::vector<float> out(256 * 2);
        audio.update();
        return audio.renderLoopback(out.data(), 256) &&
               std::any_of(out.begin(), out.end(), [](float v) { return v != 0.f; });
    };
    const struct {
        const char* what;
        int variantFrames;
        int heldFrames;  // frames after which the effect is still silent
    } cases[] = {
        {"no variants built", 0, 0},
        {"variants for five frames", 5, 4},
        {"variants that never end", 1 << 30, AudioEngine::kMostUpdatesHeld - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VariantBuildingRenderer renderer;
        renderer.variantFrames = c.variantFrames;
        // Each case begins with a fresh engine. The hold has to be set before the effect is
        // played, or the decode could start at once.
        audio.end();
        AudioEngine::selectBackend("loopback");
        audio.holdWorkUntilFirstFrame();
        audio.setWaitForDecodes(false);
        d.setRenderer(&renderer);
        // The tone lasts a quarter second, so it loops to be still sounding whenever the polling
        // below gets to it.
        audio.playEffect("hum.mp3", true);
        step(c.heldFrames);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // far longer than the decode
        EXPECT_FALSE(heard()) << "the decode waited";
        step();
        bool on = false;
        // Polls for up to 400 * 5 ms = 2 s and stops at the first sound. No frame is stepped here,
        // so the step above is what let the decode go.
        for (int i = 0; i < 400 && !on; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            on = heard();
        }
        EXPECT_TRUE(on) << "the decode ran after frame " << c.heldFrames + 1;
        d.setRenderer(&rt.renderer());
    }
    // Ends the engine that was started on the loopback backend, so it does not carry over into
    // later tests.
    audio.end();
}

TEST_F(DirectorTest, WhileStoppedOnlyLifecycleWorkRunsAndHostWorkWaitsInOrder) {
    Director& d = Director::instance();
    std::vector<std::string> ran;
    // Posts work that logs its name and then runs `also`, so a queued item can stop or start the
    // loop from inside the queue.
    auto queue = [&](const char* name, Director::Work kind, std::function<void()> also = nullptr) {
        d.runOnRenderThread(
            [&ran, name, also] {
                ran.push_back(name);
                if (also) also();
            },
            kind);
    };
    d.stopAnimation();
    queue("host 1", Director::Work::Host);
    queue("task 1", Director::Work::Task);
    const std::uint64_t frames = d.getFrameCount();
    // Both ways of running a frame are tried while the loop stands, and neither may touch the
    // queue or the frame count.
    step(3);
    d.mainLoop(10.0);
    EXPECT_TRUE(ran.empty()) << "nothing but lifecycle work runs while the loop stands";
    EXPECT_EQ(d.getFrameCount(), frames);

    queue("resume", Director::Work::Lifecycle, [&d] { d.startAnimation(); });
    queue("host 2", Director::Work::Host);
    d.mainLoop(11.0);
    // The resume was posted third but runs first, because lifecycle work does not wait for the
    // loop. The rest then follows in posting order, host and task work mixed.
    EXPECT_EQ(ran, (std::vector<std::string>{"resume", "host 1", "task 1", "host 2"}));
    EXPECT_EQ(d.getFrameCount(), frames + 1) << "the frame a queued resume restarts runs at once";

    ran.clear();
    queue("pause", Director::Work::Lifecycle, [&d] { d.stopAnimation(); });
    queue("host 3", Director::Work::Host);
    step();
    // "host 3" was already queued when the pause ran. It is held back, not lost, and runs once the
    // loop starts again.
    EXPECT_EQ(ran, (std::vector<std::string>{"pause"}));
    EXPECT_EQ(d.getFrameCount(), frames + 1) << "a queued pause stops the frame it arrives in";
    d.startAnimation();
    step();
    EXPECT_EQ(ran, (std::vector<std::string>{"pause", "host 3"}));
}

TEST_F(DirectorTest, AFloodOfHostWorkKeepsOnlyTheNewestAndLogsOnce) {
    Director& d = Director::instance();
    LogCapture logs;
    std::vector<int> ran;
    int tasks = 0;
    d.stopAnimation();
    std::thread host([&] {
        for (int i = 0; i < 10000; ++i) {
            d.runOnRenderThread([&ran, i] { ran.push_back(i); }, Director::Work::Host);
            // Every thousandth turn, from i = 0 to 9000, also posts a task of the default kind,
            // ten in all, mixed in among the host calls.
            if (i % 1000 == 0) d.runOnRenderThread([&tasks] { ++tasks; });
        }
    });
    host.join();
    EXPECT_EQ(d.queuedHostWork(), Director::kMaxQueuedHostWork);
    EXPECT_EQ(logs.count("host calls wait for a frame; the oldest are dropped"), 1) << logs.text();
    d.startAnimation();
    step();
    ASSERT_EQ(ran.size(), Director::kMaxQueuedHostWork);
    // The calls are numbered 0 to 9999, so if the newest N survive, the first to run is 10000 - N.
    EXPECT_EQ(ran.front(), 10000 - static_cast<int>(Director::kMaxQueuedHostWork));
    EXPECT_EQ(ran.back(), 9999);
    EXPECT_EQ(tasks, 10) << "the engine's own tasks are never dropped";

    // A new backlog that overflows is logged again.
    d.stopAnimation();
    // The <= posts one call more than the queue holds, the smallest overflow there is. The
    // closures capture nothing, so those still queued at the end of the test refer to none of its
    // locals.
    for (std::size_t i = 0; i <= Director::kMaxQueuedHostWork; ++i) d.runOnRenderThread([] {}, Director::Work::Host);
    EXPECT_EQ(logs.count("host calls wait for a frame; the oldest are dropped"), 2);
}

// Drawing must not change the tree. A node that changes its parent's child
// list while it is drawn is a bug: it is logged, the rest of its parent's walk
// is skipped that frame (nothing is read past the changed list, nothing freed
// is touched, nothing is drawn twice), and the next frame draws what is there.
struct Counted : Node {
    // The counter belongs to the caller and must outlive every draw of this node.
    static Counted* make(int* draws) {
        auto* c = new Counted;
        c->draws_ = draws;
        c->autorelease();
        return c;
    }
    void draw(Renderer&, const DrawState&) override {
        ++*draws_;
        if (onDraw) {
            // The callback is moved into a local and the member cleared before it runs, so it
            // fires in one draw only and would survive the change freeing this node. A moved-from
            // std::function has no specified state, hence the explicit null.
            const std::function<void()> change = std::move(onDraw);
            onDraw = nullptr;
            change();
        }
    }
    int* draws_ = nullptr;
    std::function<void()> onDraw;
};

TEST_F(DirectorTest, ATreeChangedWhileItIsDrawnIsLoggedAndItsWalkStops) {
    struct Tree {
        Layer* parent;
        Counted* first;
        Counted* culprit;
        std::vector<Counted*> later;
        int before = 0, remover = 0, after = 0;
    };
    const struct {
        const char* what;
        void (*change)(Tree&);
        const char* logged;
        // How often the nodes counted in `after` are drawn in the frame following the change: 1
        // when two of three are removed, 3 when one just moves, 4 when one is added.
        int afterNextFrame;
    } kCases[] = {
        {"removes the sibling before it and two after it",
         [](Tree& t) {
             // The first sibling has been drawn already and the other two are still to come, so
             // the list shrinks on both sides of the walk's position.
             for (Node* victim : {static_cast<Node*>(t.first), static_cast<Node*>(t.later[0]),
                                  static_cast<Node*>(t.later[1])})
                 t.parent->removeChild(victim, true);
         },
         "changed while it was drawn (5, now 2)", 1},
        {"moves a later sibling behind every other",
         [](Tree& t) { t.later[0]->setZOrder(-5); }, "changed while it was drawn (5, now 5)", 3},
        {"adds a sibling", [](Tree& t) { t.parent->addChild(Counted::make(&t.after), 3); },
         "changed while it was drawn (5, now 6)", 4},
    };
    LogCapture logs;
    // The capture spans all cases, so this running total is what the log count is compared with.
    int logged = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Tree t;
        t.parent = Layer::create();
        scene()->addChild(t.parent);
        t.first = Counted::make(&t.before);
        t.culprit = Counted::make(&t.remover);
        t.parent->addChild(t.first, 0);
        // z order 1 puts the culprit second, between the sibling at 0 and the three at 2, so its
        // change always lands in the middle of the walk.
        t.parent->addChild(t.culprit, 1);
        for (int i = 0; i < 3; ++i) {
            t.later.push_back(Counted::make(&t.after));
            t.parent->addChild(t.later.back(), 2);
        }
        step();
        // An undisturbed frame first draws all three later siblings, which gives meaning to the
        // zero expected after the change.
        ASSERT_EQ(t.after, 3);
        t.culprit->onDraw = [&t, change = c.change] { change(t); };
        t.before = t.remover = t.after = 0;
        step();
        EXPECT_EQ(t.remover, 1);
        EXPECT_EQ(t.after, 0) << "the walk went on over a list that changed under it";
        EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
        EXPECT_EQ(logs.count("changed while it was drawn"), ++logged);
        // `remover` is not reset: its 1 from the disturbed frame becomes 2 in the next, one draw
        // per frame.
        t.after = 0;
        step();
        EXPECT_EQ(t.remover, 2);
        EXPECT_EQ(t.after, c.afterNextFrame);
        EXPECT_EQ(logs.count("changed while it was drawn"), logged) << "a tree left alone is not logged";
        // The nodes point at counters inside t, which dies with this round. Left in the scene,
        // they would be drawn in the next round and write to it.
        scene()->removeChild(t.parent, true);
    }
}

}  // namespace
