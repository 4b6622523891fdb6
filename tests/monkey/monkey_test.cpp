// The monkey on every build: short runs over a few seeds and both patients, the
// replay of a seed, the checks shown to catch what they are there for, and the
// faults the monkey found, each reduced to the few touches that show it.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "Globals.h"
#include "Level_Screen.h"
#include "ScreenState.h"
#include "SplashActivity.h"
#include "Tongue_view.h"
#include "Tongue_view_Boy.h"
#include "actions/action.h"
#include "audio/audio_engine.h"
#include "base/random.h"
#include "director/director.h"
#include "monkey.h"
#include "monkey_internal.h"
#include "platform/headless_runtime.h"
#include "render/particle_system.h"
#include "scene/layer.h"

using namespace sprout;

namespace {

// ---------------------------------------------------------------- short runs

class ShortRun : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ShortRun, EveryCheckHoldsForThousandsOfSteps) {
    monkey::Options o;
    o.seed = GetParam();
    o.steps = 4000;
    const monkey::Result r = monkey::run(o);
    EXPECT_TRUE(r.ok) << monkey::report(r);
    EXPECT_EQ(r.figures.steps, 4000);
    EXPECT_GT(r.figures.sceneChanges, 3) << monkey::report(r);
    RecordProperty("frames", static_cast<int>(r.figures.frames));
    RecordProperty("scene_changes", static_cast<int>(r.figures.sceneChanges));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShortRun, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// The way forward alone plays a whole treatment for each patient.
TEST(Story, PlaysBothPatientsFromTheSplashToTheFinishedScreen) {
    for (monkey::Patients p : {monkey::Patients::Girl, monkey::Patients::Boy}) {
        monkey::Options o;
        o.seed = 11;
        o.steps = 3000;
        o.story = 1.0;
        o.patients = p;
        const monkey::Result r = monkey::run(o);
        ASSERT_TRUE(r.ok) << monkey::report(r);
        const bool boy = p == monkey::Patients::Boy;
        for (const char* screen : {"SplashActivity", "HelloWorld", "Level_Screen"})
            EXPECT_GE(r.figures.visits.count(screen), 1u) << screen;
        EXPECT_GE(r.figures.visits.count(boy ? "Dent_View_Boy" : "Dent_View"), 1u) << monkey::report(r);
        EXPECT_GE(r.figures.visits.count(boy ? "Tongue_view_Boy" : "Tongue_view"), 1u) << monkey::report(r);
        EXPECT_GE(r.figures.visits.count(boy ? "Normal_View_Done_Boy" : "Normal_View_Done"), 1u) << monkey::report(r);
        EXPECT_EQ(r.figures.visits.count(boy ? "Dent_View" : "Dent_View_Boy"), 0u);
    }
}

// The state without the audio engine's play ids, which count on through the process.
std::string withoutIds(const std::string& state) {
    std::string out;
    const std::string key = "_effect_id\":";
    std::size_t at = 0;
    for (std::size_t k; (k = state.find(key, at)) != std::string::npos;) {
        out.append(state, at, k + key.size() - at);
        at = k + key.size();
        while (at < state.size() && std::isdigit(static_cast<unsigned char>(state[at]))) ++at;
    }
    return out + state.substr(at);
}

// Where two texts first differ, with some context.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t from = i > 100 ? i - 100 : 0;
    return a.substr(from, 200) + "\n  vs\n" + b.substr(from, 200);
}

TEST(Replay, TheSameSeedPlaysTheSameGame) {
    monkey::Options o;
    o.seed = 5;
    o.steps = 2500;
    const monkey::Result a = monkey::run(o);
    const monkey::Result b = monkey::run(o);
    ASSERT_TRUE(a.ok) << monkey::report(a);
    EXPECT_EQ(a.figures.frames, b.figures.frames);
    EXPECT_EQ(a.figures.visits, b.figures.visits);
    EXPECT_TRUE(withoutIds(a.endState) == withoutIds(b.endState))
        << firstDifference(withoutIds(a.endState), withoutIds(b.endState));
    o.seed = 6;
    EXPECT_NE(withoutIds(monkey::run(o).endState), withoutIds(a.endState));
}

// ---------------------------------------------------------------- the checks catch faults

// A fault planted into a running game, once the named screen runs.
struct Planted {
    const char* name;
    const char* screen;
    std::function<void(Layer* screen)> plant;
    const char* expected;  // part of the failure the monkey must report
};

RefPtr<Node> g_kept;

const Planted kPlanted[] = {
    {"a left screen kept alive", "SplashActivity", [](Layer* s) { g_kept = s; },
     "the SplashActivity screen that was left is still alive"},
    {"a timer on a detached node", "HelloWorld",
     [](Layer*) {
         g_kept = Node::create();
         g_kept->scheduleUpdate();
     },
     "timers belong to nodes outside the running scene"},
    {"an action on a detached node", "HelloWorld",
     [](Layer*) {
         g_kept = Node::create();
         g_kept->runAction(RepeatForever::create(RotateBy::create(1.f, 10.f)));
     },
     "actions run on nodes outside the running scene"},
    {"a position that is not a number", "Level_Screen",
     [](Layer* s) { static_cast<Level_Screen*>(s)->bg_sprite->setPosition(Vec2(0.f, std::nanf(""))); },
     "has position (0, nan)"},
    {"a teeth task out of range", "Dent_View", [](Layer* s) { static_cast<Dent_View*>(s)->task_number = 10; },
     "teeth task_number 10 is outside 1..9"},
    {"a tool of another task at rest", "Dent_View",
     [](Layer* s) { static_cast<Dent_View*>(s)->germs_tool->setScale(1.f); }, "germs_tool (task 4) has scale"},
    {"a loop that outlives its screen", "SplashActivity",
     [](Layer*) { AudioEngine::instance().playEffect("Water_Shower.m4a", true); },
     "that SplashActivity started is still playing on HelloWorld"},
    {"a way the game does not have", "HelloWorld",
     [](Layer*) { Director::instance().replaceScene(Tongue_view::scene()); },
     "HelloWorld led to Tongue_view, which is no way of the game"},
    {"a pile of endless actions", "HelloWorld",
     [](Layer* s) {
         for (int i = 0; i < 20; ++i) s->runAction(RepeatForever::create(RotateBy::create(1.f, 0.f)));
     },
     "runs 20 actions"},
};

class Checks : public ::testing::TestWithParam<Planted> {};

TEST_P(Checks, APlantedFaultStopsTheRunWithItsSeedAndStep) {
    const Planted& p = GetParam();
    monkey::Options o;
    o.seed = 3;
    o.steps = 4000;
    o.story = 1.0;
    o.patients = monkey::Patients::Girl;
    bool planted = false;
    o.extraCheck = [&]() -> std::string {
        Layer* s = monkey::screenOf(Director::instance().getRunningScene());
        const auto* d = dynamic_cast<DescribedScreen*>(static_cast<Node*>(s));
        if (!planted && d && std::string(d->screenClass()) == p.screen) {
            planted = true;
            p.plant(s);
        }
        return "";
    };
    const monkey::Result r = monkey::run(o);
    g_kept.reset();
    ASSERT_TRUE(planted);
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.failure.find(p.expected), std::string::npos) << r.failure;
    EXPECT_GT(r.step, 0);
    EXPECT_EQ(r.replay(), "--seed 3 --steps " + std::to_string(r.step));
}

// Listings show the fault by name, not as a byte dump holding pointers.
void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

INSTANTIATE_TEST_SUITE_P(Planted, Checks, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                             return n;
                         });

// ---------------------------------------------------------------- what the monkey found

// The real game in a headless engine, played finger by finger.
class TwoHands : public ::testing::Test {
protected:
    TwoHands() {
        music = 1;
        ScalePixels = 100.f;
        AudioEngine::selectBackend("none");
        app_ = std::make_unique<AppDelegate>();
        app_->run();
        rt.step();
    }
    ~TwoHands() override {
        Director::instance().reset();  // the scenes go before the application object
        app_.reset();
    }

    void down(Vec2 p, int finger = 0) { rt.touchDown(p, finger); rt.step(); }
    void move(Vec2 p, int finger = 0) { rt.touchMove(p, finger); rt.step(); }
    void up(Vec2 p, int finger = 0) { rt.touchUp(p, finger); rt.step(); }
    void tap(Vec2 p, int finger = 0) { down(p, finger); up(p, finger); }

    template <class T>
    T* screen() {
        return dynamic_cast<T*>(monkey::screenOf(Director::instance().getRunningScene()));
    }

    // The teeth screen of a patient, drawn with a game seed whose screen
    // `wanted` accepts.
    template <class Screen>
    Screen* openTeeth(const std::function<bool(Screen*)>& wanted = nullptr) {
        tap(monkey::layerPoint(screen<SplashActivity>()->play_button));
        rt.step(2);
        rt.tap(Vec2(880, 494));  // the home screen's play button
        rt.advance(2.0);
        const bool boy = std::is_same<Screen, Dent_View_Boy>::value;
        for (std::uint32_t seed = 1; seed < 200; ++seed) {
            Level_Screen* level = screen<Level_Screen>();
            if (!level) return nullptr;
            sprout::random().seed(seed);
            tap(monkey::layerPoint(boy ? level->boy_character : level->girl_character));
            rt.advance(2.5);
            Screen* v = screen<Screen>();
            if (!v || !wanted || wanted(v)) return v;
            rt.back();
            rt.step(2);
            rt.advance(2.0);
        }
        return nullptr;
    }

    template <class Screen>
    void goToTask(Screen* v, int task) {
        while (v->task_number < task) {
            tap(monkey::worldPoint(v->next_button));
            rt.step(40);
        }
    }

    HeadlessRuntime rt;

private:
    std::unique_ptr<AppDelegate> app_;
};

// Leaving by the level button while the other hand brushes: the brush's loop
// went on playing on patient selection (and every later "resume all" brought
// it back).
TEST_F(TwoHands, LeavingTheTeethByTheLevelButtonEndsTheLoopOfAToolStillHeld) {
    Dent_View* v = openTeeth<Dent_View>();
    ASSERT_NE(v, nullptr);
    goToTask(v, 2);
    const Vec2 bubble = monkey::layerPoint(v->bubbles[11]) - Vec2(30, 140);
    down(monkey::layerPoint(v->brush_tool));
    for (int i = 0; i < 6; ++i) move(bubble + Vec2(static_cast<float>(i % 2), 0));
    const unsigned loop = v->brush_effect_id;
    ASSERT_NE(loop, 0u);
    ASSERT_TRUE(AudioEngine::instance().isEffectPlaying(loop));
    tap(monkey::worldPoint(v->level_button), 1);
    rt.step();
    ASSERT_NE(screen<Level_Screen>(), nullptr);
    EXPECT_FALSE(AudioEngine::instance().isEffectPlaying(loop));
    EXPECT_FALSE(AudioEngine::instance().isEffectPaused(loop));
    up(bubble);
}

TEST_F(TwoHands, LeavingTheTongueByTheLevelButtonEndsTheLoopOfAToolStillHeld) {
    Dent_View* v = openTeeth<Dent_View>();
    ASSERT_NE(v, nullptr);
    Director::instance().replaceScene(Tongue_view::scene());
    rt.step(2);
    auto* t = screen<tongue::TongueScreen>();
    ASSERT_NE(t, nullptr);
    const Vec2 under = monkey::layerPoint(t->cavities[0]) - Vec2(0, 120);
    down(monkey::layerPoint(t->cavity_tool));
    move(under);
    move(under + Vec2(1, 0));
    const unsigned loop = t->cavity_effect_id;
    ASSERT_TRUE(AudioEngine::instance().isEffectPlaying(loop));
    tap(monkey::worldPoint(t->level_button), 1);
    rt.step();
    ASSERT_NE(screen<Level_Screen>(), nullptr);
    EXPECT_FALSE(AudioEngine::instance().isEffectPlaying(loop));
    EXPECT_FALSE(AudioEngine::instance().isEffectPaused(loop));
}

// The other hand changes the task while the shower (or the suction) is held:
// released later, it went home with its size and stayed on the shelf of a task
// that is not its own.
TEST_F(TwoHands, AShowerHeldIntoTheNextTaskLeavesTheShelfWhenReleased) {
    Dent_View_Boy* v = openTeeth<Dent_View_Boy>();
    ASSERT_NE(v, nullptr);
    goToTask(v, 3);
    const Vec2 grab(280, 200);
    down(grab);
    ASSERT_EQ(v->shower_state, 1);
    tap(monkey::worldPoint(v->next_button), 1);
    ASSERT_EQ(v->task_number, 4);
    move(grab + Vec2(20, 10));
    up(grab + Vec2(20, 10));
    rt.step(60);
    EXPECT_EQ(v->shower_tool->getScaleX(), 0.f);
    EXPECT_TRUE(v->shower_tool->boundingBox().isEmpty());
    EXPECT_GT(v->germs_tool->getScaleX(), 0.f);
}

// The other hand changes the task while a dot remover works: its frame
// callback lived on, paused every sound each frame (the next tool played
// silent) and, once the probe was parked where the removed dots are parked,
// burst a sparkle every frame.
TEST_F(TwoHands, ADotRemoverHeldIntoTheNextTaskStopsWorking) {
    Dent_View* v = openTeeth<Dent_View>([](Dent_View* s) { return s->red_dot1_tooth != 0; });
    ASSERT_NE(v, nullptr);
    goToTask(v, 7);
    const Vec2 onDot = monkey::layerPoint(v->red_dot1) - Vec2(-10, 160);
    down(monkey::layerPoint(v->red_dot_tool));
    move(onDot);
    ASSERT_TRUE(v->isScheduled(&Dent_View::red_remove));
    tap(monkey::worldPoint(v->next_button), 1);
    ASSERT_EQ(v->task_number, 8);
    EXPECT_FALSE(v->isScheduled(&Dent_View::red_remove));
    up(onDot);
    rt.step(40);
    // The suction's loop starts at pick-up and plays while it is held.
    down(Vec2(740, 150));
    move(Vec2(745, 150));
    rt.step(10);
    ASSERT_NE(v->water_remover_effect_id, 0u);
    EXPECT_TRUE(AudioEngine::instance().isEffectPlaying(v->water_remover_effect_id));
    up(Vec2(745, 150));
}

// Both the probe and the removed dots are parked at (10000, 10000). With the
// frame callback left running by a task change (above), the parked probe met
// a removed dot every frame: a sparkle every frame, and every sound resumed.
// A removed dot is a miss whatever stands where it is parked.
TEST_F(TwoHands, AParkedProbeMeetsNoRemovedDot) {
    Dent_View* v = openTeeth<Dent_View>([](Dent_View* s) { return s->red_dot1_tooth != 0; });
    ASSERT_NE(v, nullptr);
    goToTask(v, 7);
    const Vec2 onDot = monkey::layerPoint(v->red_dot1) - Vec2(-10, 160);
    down(monkey::layerPoint(v->red_dot_tool));
    move(onDot);
    rt.step(60);
    up(onDot);
    ASSERT_EQ(v->red_dot1->getPositionX(), 10000.f);  // removed and parked
    ASSERT_EQ(v->tool_probe->getPositionX(), 10000.f);
    auto sparkles = [&] {
        int n = 0;
        for (Node* c : v->getChildren()) n += dynamic_cast<ParticleSystem*>(c) != nullptr;
        return n;
    };
    const int before = sparkles();
    v->schedule(&Dent_View::red_remove, 0.f);  // as a task change used to leave it
    rt.step(30);
    EXPECT_EQ(sparkles(), before);
    EXPECT_EQ(v->red_dot1->getPositionX(), 10000.f);
}

// The brush and the pliers held into another task stayed in the hand: the
// brush picture lay on the mouth for good and the shelf's brush was invisible.
TEST_F(TwoHands, ABrushHeldIntoTheNextTaskGoesBackToTheShelf) {
    Dent_View* v = openTeeth<Dent_View>();
    ASSERT_NE(v, nullptr);
    goToTask(v, 2);
    down(monkey::layerPoint(v->brush_tool));
    move(Vec2(500, 350));
    tap(monkey::worldPoint(v->next_button), 1);
    up(Vec2(500, 350));
    rt.step(40);
    EXPECT_GT(v->brush_in_hand->getPositionX(), 1200.f);
    tap(monkey::worldPoint(v->prev_button));
    rt.step(40);
    EXPECT_TRUE(v->brush_tool->isVisible());
}

// Every pick-up of the pliers started one more endless animation on the
// pliers in hand, and no release stopped them.
TEST_F(TwoHands, PickingUpThePliersAgainAndAgainRunsOneAnimation) {
    Dent_View* v = openTeeth<Dent_View>();
    ASSERT_NE(v, nullptr);
    goToTask(v, 5);
    for (int i = 0; i < 20; ++i) tap(Vec2(517, 135));
    EXPECT_LE(v->black_dent_tool_anim->numberOfRunningActions(), 1);
}

// The cavity remover held into the germs task kept its head spinning, one
// endless spin per move, for the rest of the visit.
TEST_F(TwoHands, TheTongueCavityRemoverHeldIntoTheNextTaskStopsSpinning) {
    Dent_View_Boy* v = openTeeth<Dent_View_Boy>();
    ASSERT_NE(v, nullptr);
    Director::instance().replaceScene(Tongue_view_Boy::scene());
    rt.step(2);
    auto* t = screen<tongue::TongueScreen>();
    ASSERT_NE(t, nullptr);
    down(monkey::layerPoint(t->cavity_tool));
    for (int i = 0; i < 10; ++i) move(Vec2(300.f + 10.f * static_cast<float>(i), 300));
    ASSERT_GE(t->cavity_tool_head->numberOfRunningActions(), 10);
    tap(monkey::worldPoint(t->next_button), 1);
    up(Vec2(400, 300));
    EXPECT_EQ(t->cavity_tool_head->numberOfRunningActions(), 0);
    EXPECT_FALSE(t->cavity_tool_head->isVisible());
    rt.step(70);
    tap(monkey::worldPoint(t->prev_button));
    rt.step(70);
    EXPECT_EQ(t->task_number, 1);
    EXPECT_TRUE(t->cavity_tool->isVisible());
}

// The girl chosen, and the boy tapped in the very frame in which the girl's
// teeth screen began to fade in: the tap reached patient selection after its
// timer had run, scheduled it again, and the timer of the screen being faded
// out ran a second later: the boy's teeth screen cut the girl's fade short.
TEST_F(TwoHands, ATapAsTheTeethScreenFadesInOpensNothingMore) {
    tap(monkey::layerPoint(screen<SplashActivity>()->play_button));
    rt.step(2);
    rt.tap(Vec2(880, 494));
    rt.advance(2.0);
    Level_Screen* level = screen<Level_Screen>();
    ASSERT_NE(level, nullptr);
    const Vec2 girl = monkey::layerPoint(level->girl_character);
    const Vec2 boy = monkey::layerPoint(level->boy_character);
    // How many frames the choice waits.
    tap(girl);
    int wait = 0;
    while (level->isScheduled(&Level_Screen::open_level) && wait < 200) {
        rt.step();
        ++wait;
    }
    ASSERT_LT(wait, 200);
    rt.advance(1.5);
    ASSERT_NE(screen<Dent_View>(), nullptr);
    rt.back();
    rt.step(2);
    rt.advance(2.0);
    level = screen<Level_Screen>();
    ASSERT_NE(level, nullptr);

    tap(girl);
    rt.step(wait - 1);
    ASSERT_TRUE(level->isScheduled(&Level_Screen::open_level));
    // This frame runs the timer first, then the touch.
    down(boy);
    ASSERT_TRUE(Director::instance().isInTransition());
    up(boy);
    int teethScreens = 0;
    const Layer* last = nullptr;
    for (int i = 0; i < 150; ++i) {
        rt.step();
        const Layer* now = monkey::screenOf(Director::instance().getRunningScene());
        if (now && now != last && (dynamic_cast<const Dent_View*>(now) || dynamic_cast<const Dent_View_Boy*>(now)))
            ++teethScreens;
        if (now) last = now;
    }
    EXPECT_NE(screen<Dent_View>(), nullptr) << "the girl was chosen when her screen began to open";
    EXPECT_EQ(teethScreens, 1);
}

}  // namespace
