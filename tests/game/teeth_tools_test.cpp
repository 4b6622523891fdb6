// Picking a tool up, dragging it and letting it go: what every tool shares.

#include <string>

#include "Globals.h"
#include "director/director.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Sprite;

namespace {

// Members of the base are reached through this-> because the base class depends on Case, so a
// plain name such as v would not be looked up there.
template <class Case>
class TeethTools : public TeethTest<Case> {
protected:
    // The tool a task is played with (the upper braces for task 9).
    Sprite* toolOf(int task) const {
        // Entries stand in task order, so toolOf and inHand must list the same tool at the same
        // index.
        auto* v = this->v;
        Sprite* const tools[9] = {v->cavity_tool,    v->brush_tool,   v->shower_tool,
                                  v->germs_tool,     v->black_dent_tool, v->black_dot_tool,
                                  v->red_dot_tool,   v->water_remover_tool, v->braces_upper_tool};
        // Tasks count from 1, so task 3 reads index 2, the shower. A task outside 1 to 9 would
        // read past the array.
        return tools[task - 1];
    }
    // The in-hand value a task's tool has while it is held.
    int inHand(int task) const {
        auto* v = this->v;
        // The values are copied at the time of the call, so a test has to call inHand again after
        // every touch to see a change.
        const int values[9] = {v->cavity_tool_active, v->brush_active,           v->shower_state,
                               v->germs_tool_active,  v->black_dent_tool_active, v->black_dot_tool_active,
                               v->red_dot_tool_active, v->water_remover_state,   v->braces_state};
        return values[task - 1];
    }
    // The whole described state as one JSON text, which lets a test compare the screen before and
    // after a touch without naming each field.
    std::string dumpOf() const {
        ScreenState state;
        this->v->describe(state);
        return state.json(this->v->screenClass());
    }
};
// Every TYPED_TEST below is built and run once for each type in Patients, so expectations that
// differ between them have to come from Case.
TYPED_TEST_SUITE(TeethTools, Patients, PatientNames);

}  // namespace

TYPED_TEST(TeethTools, EveryToolOpensTheMouthSlidesTheHintInAndGoesBack) {
    using Case = TypeParam;
    auto* v = this->open();
    const float s = this->s();
    // All nine tasks run on one screen, so each round also starts from whatever the round before
    // it left behind.
    for (int task = 1; task <= 9; ++task) {
        SCOPED_TRACE("task " + std::to_string(task));
        this->goToTask(task);
        Sprite* tool = this->toolOf(task);
        const Vec2 home = tool->getPosition();
        // The shower and the water remover stand half below the window.
        const Vec2 grab = home.y < 0 ? home + Vec2(0, 90) : home;

        this->press(grab);
        EXPECT_EQ(this->inHand(task), 1);
        EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kOpenMouth);
        EXPECT_EQ(v->mouth_sprite->getZOrder(), 1);
        this->step(30);
        EXPECT_EQ(v->hint_sprite->getPosition(), Vec2(139, 317));
        // The hint pulses between s and 1.1 s.
        this->step(30);
        EXPECT_NEAR(v->hint_sprite->getScaleX(), 1.1f * s, 1e-4);

        this->slide(Vec2(500, 250));
        this->lift(Vec2(500, 250));
        // The release at y 250 is in the low range, which gives the short return of 0.25 s, or 15
        // frames. The 30 steps that follow outlast it.
        EXPECT_EQ(v->tool_return_time, 0.25f);
        this->step(30);
        EXPECT_EQ(v->hint_sprite->getPosition(), Vec2(-200, 317));
        // The braces may stay away from the shelf once they have made progress, so for task 9 the
        // way home is checked only while braces_progress is 0.
        if (task != 9 || v->braces_progress == 0) {
            EXPECT_EQ(tool->getPosition(), home);
        }
        // Compared with 1 and not with 0, because the shower and the water remover go to 2 when
        // they are let go.
        EXPECT_NE(this->inHand(task), 1);
        EXPECT_EQ(v->tool_probe->getPosition().x, 10000.f);
    }
}

TYPED_TEST(TeethTools, TheHintKeepsTheScaleItsPulseWasStoppedAt) {
    auto* v = this->open();
    this->press(Vec2(517, 135));
    this->step(45);  // half way from s up to 1.1 s
    this->lift(Vec2(517, 135));
    const float stopped = v->hint_sprite->getScaleX();
    EXPECT_GT(stopped, this->s());
    EXPECT_LT(stopped, 1.1f * this->s());
    this->step(60);
    // Exact equality after 60 more frames shows that no action still touches the scale once the
    // tool is released.
    EXPECT_EQ(v->hint_sprite->getScaleX(), stopped);
    // The next pick-up pulses from there: down to s first.
    this->press(Vec2(517, 135));
    // Had the pulse restarted at s and grown, the scale could not be checked this way: a value
    // between s and the stopped one shows it is on its way down.
    this->step(15);
    EXPECT_LT(v->hint_sprite->getScaleX(), stopped);
    EXPECT_GT(v->hint_sprite->getScaleX(), this->s());
}

TYPED_TEST(TeethTools, TheSoundToggleDipsAndSwitchesTheSound) {
    auto* v = this->open();
    // The setting is a global shared with other tests, so the value found is kept, and the test
    // sets its own start of 1 to make the first tap switch the sound off.
    const int saved = music;
    music = 1;
    v->menu_selection();  // the drop-down brings the sound item within reach
    this->step(90);
    this->tap(TeethFixtureBase::worldOf(v->sound_button));
    EXPECT_EQ(music, 0);
    EXPECT_EQ(pictureOf(v->sound_button->getNormalImage()), "soundof.png");
    this->step(6);
    // The wide tolerance allows for the frame not falling exactly on the lowest point of the dip.
    // Ten frames later the scale is back at s.
    EXPECT_NEAR(v->sound_button->getScaleX(), 0.8f * this->s(), 0.05f);
    this->step(10);
    EXPECT_FLOAT_EQ(v->sound_button->getScaleX(), this->s());
    this->tap(TeethFixtureBase::worldOf(v->sound_button));
    EXPECT_EQ(music, 1);
    EXPECT_EQ(pictureOf(v->sound_button->getNormalImage()), "soundon.png");
    const auto volumes = this->recorder().of("audio", "setEffectsVolume");
    ASSERT_FALSE(volumes.empty());
    // The last recorded call belongs to the second tap, the one that turned the sound on again.
    EXPECT_NE(volumes.back().detail.find("\"volume\":1"), std::string::npos) << volumes.back().detail;
    music = saved;
}

TYPED_TEST(TeethTools, TheReleaseHeightChoosesTheReturnTime) {
    auto* v = this->open();
    struct Drop {
        float y;
        float seconds;
    };
    // The rows 300 and 301 pin the limit: up to and including 300 the return takes 0.25 s, above
    // it 0.5 s. Each round ends with the tool home, so the next press finds it there.
    for (const Drop& d : {Drop{300.f, 0.25f}, Drop{301.f, 0.5f}, Drop{120.f, 0.25f}, Drop{700.f, 0.5f}}) {
        SCOPED_TRACE(d.y);
        this->press(Vec2(517, 135));
        this->slide(Vec2(200, d.y));
        this->lift(Vec2(200, d.y));
        EXPECT_EQ(v->tool_return_time, d.seconds);
        // Home after that time, not a frame earlier.
        const int frames = static_cast<int>(d.seconds * 60.f + 0.5f);
        this->step(frames - 1);
        EXPECT_NE(v->cavity_tool->getPosition(), Vec2(517, 135));
        this->step(1);
        EXPECT_EQ(v->cavity_tool->getPosition(), Vec2(517, 135));
    }
}

TYPED_TEST(TeethTools, ATouchBesideTheToolChangesOnlyTheTouchFields) {
    auto* v = this->open();
    for (int task = 1; task <= 9; ++task) {
        SCOPED_TRACE("task " + std::to_string(task));
        this->goToTask(task);
        const sprout::Rect box = this->toolOf(task)->boundingBox();
        // Five points right of the tool's box. The height is kept at 20 or more because the middle
        // of a tool standing partly below the window could lie outside it.
        const Vec2 beside(box.maxX() + 5.f, std::max(box.midY(), 20.f));
        const std::string before = this->dumpOf();
        const Vec2 touch = v->touch_location, moved = v->move_location;
        const float time = v->tool_return_time;
        const Vec2 probe = v->tool_probe->getPosition();

        this->handDown(beside);
        this->handMove(beside + Vec2(40, 200));
        this->handUp(beside + Vec2(40, 200));
        EXPECT_EQ(v->touch_location, beside + Vec2(40, 200));
        // The fields that a touch may change are put back by hand, so any difference left in the
        // dump is a change the touch should not have made.
        v->touch_location = touch;
        v->move_location = moved;
        v->tool_return_time = time;
        // The boy parks the probe at every touch end (it rests parked from the first one on).
        if (TypeParam::kBoy) {
            EXPECT_EQ(v->tool_probe->getPosition(), Vec2(10000, 10000));
            v->tool_probe->setPosition(probe);
        }
        EXPECT_EQ(firstDifference(this->dumpOf(), before), "");
    }
}

TYPED_TEST(TeethTools, TakingTheShowerOrTheSuctionAgainSetsThree) {
    auto* v = this->open();
    // Case is a plain table row in this test, not the patient type that other tests alias under
    // the same name.
    struct Case {
        int task;
        // A pointer, so that each check reads the live field after the touch and not a value
        // copied when the table was built.
        int* state;
        Sprite* tool;
    };
    const Case cases[] = {{3, &v->shower_state, v->shower_tool}, {8, &v->water_remover_state, v->water_remover_tool}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        this->goToTask(c.task);
        const Vec2 grab = c.tool->getPosition() + Vec2(0, 90);
        // The state runs 0, 1, 2, 3, 2: the value 1 marks only the first pick-up, 2 means
        // released, and 3 means taken again.
        EXPECT_EQ(*c.state, 0);
        this->press(grab);
        EXPECT_EQ(*c.state, 1);
        this->lift(grab);
        EXPECT_EQ(*c.state, 2);
        // The tool must be back before it can be grabbed at the same point. The low release gives
        // a 15 frame return, well within 40.
        this->step(40);
        this->press(grab);
        EXPECT_EQ(*c.state, 3);
        this->lift(grab);
        EXPECT_EQ(*c.state, 2);
    }
}

TYPED_TEST(TeethTools, AMoveRunsOnlyTheFirstHeldToolInDispatchOrder) {
    auto* v = this->open();
    // The brush comes before the drill: with both in hand only the brush moves.
    v->brush_active = 1;
    // Both fields are set directly, because a touch is not needed to hold two tools at once, and
    // the touch then begins at a point where no tool lies.
    v->cavity_tool_active = 1;
    this->handDown(Vec2(50, 700));
    this->handMove(Vec2(400, 400));
    EXPECT_EQ(v->brush_in_hand->getPosition(), Vec2(400, 400));
    EXPECT_EQ(v->cavity_tool->getPosition(), Vec2(517, 135));
    EXPECT_EQ(v->move_location, Vec2(400, 400));
}

TYPED_TEST(TeethTools, PlayEffectsStartsOneLoopPerCallInItsOrder) {
    auto* v = this->open();
    // The flags are raised only once, so each call has to use up the one it serves before the next
    // call can reach the following sound.
    v->play_red_dot_sound = v->play_black_dot_sound = v->play_germs_sound = true;
    v->play_cavity_sound = v->play_shower_sound = v->play_brush_sound = true;
    // The last two entries share one sound file, so only the effect id written tells the black dot
    // call from the red dot call.
    const char* const order[] = {"Green_Brush.m4a", "Water_Shower.m4a", "cavity soumd for teeth.m4a",
                                 "geams cleaner machine voice.mp3", "REMOVE_DOTS.mp3", "REMOVE_DOTS.mp3"};
    unsigned* const ids[] = {&v->brush_effect_id, &v->shower_effect_id, &v->cavity_effect_id,
                             &v->germs_effect_id, &v->black_dot_effect_id, &v->red_dot_effect_id};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(order[i]);
        // Cleared in every round, so the single playEffect expected below is the one made by this
        // call.
        this->rt.recorder().clear();
        v->play_effects();
        const auto plays = this->recorder().of("audio", "playEffect");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_NE(plays[0].detail.find(std::string("\"file\":\"") + order[i] + "\",\"loop\":true"),
                  std::string::npos)
            << plays[0].detail;
        EXPECT_NE(*ids[i], 0u);
        EXPECT_NE(plays[0].detail.find("\"id\":" + std::to_string(*ids[i])), std::string::npos);
    }
    this->rt.recorder().clear();
    // With all six flags used up, a seventh call starts nothing.
    v->play_effects();
    EXPECT_EQ(this->audioCalls("playEffect"), 0);
}

TYPED_TEST(TeethTools, TheBoyParksTheProbeAtEveryTouchEnd) {
    using Case = TypeParam;
    auto* v = this->open();
    // Moved off its parking place by hand, since a probe already parked could not show whether the
    // touch end parks it.
    v->tool_probe->setPosition(Vec2(300, 300));
    this->tap(Vec2(50, 700));  // nothing there
    EXPECT_EQ(v->tool_probe->getPosition(), Case::kBoy ? Vec2(10000, 10000) : Vec2(300, 300));
}

TYPED_TEST(TeethTools, TheBoysDotRemoversTakeTheProbeAtPickUp) {
    using Case = TypeParam;
    auto* v = this->open();
    for (int task : {6, 7}) {
        SCOPED_TRACE(task);
        this->goToTask(task);
        v->tool_probe->setPosition(Vec2(300, 300));
        this->handDown(Vec2(517, 135));
        EXPECT_EQ(v->tool_probe->getPosition(), Case::kBoy ? Vec2(517, 135) : Vec2(300, 300));
        // The tool is turned by -90 degrees while held and stands straight again on release, for
        // both patients; only the probe's position differs.
        EXPECT_EQ(this->toolOf(task)->getRotation(), -90.f);
        this->handUp(Vec2(517, 135));
        EXPECT_EQ(this->toolOf(task)->getRotation(), 0.f);
    }
}

TYPED_TEST(TeethTools, ReleasingTheSuctionStopsAllSoundsOnlyForTheGirl) {
    using Case = TypeParam;
    auto* v = this->open();
    this->goToTask(8);
    const Vec2 grab = v->water_remover_tool->getPosition() + Vec2(0, 90);
    this->press(grab);
    EXPECT_EQ(this->playsOf("WATER_REMOVER.mp3"), 1);
    // The id is read before the release, so it can be matched with the stopEffect call that the
    // release makes.
    const unsigned id = v->water_remover_effect_id;
    this->rt.recorder().clear();
    this->lift(grab);
    EXPECT_EQ(this->audioCalls("stopAllEffects"), Case::kBoy ? 0 : 1);
    const auto stops = this->recorder().of("audio", "stopEffect");
    // Both patients stop the suction's own loop exactly once; for the girl stopAllEffects comes on
    // top of that.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NE(stops[0].detail.find("\"id\":" + std::to_string(id)), std::string::npos);
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kClosedMouth);
}
