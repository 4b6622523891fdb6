// The nine-task sequence, the buttons and the ways off the teeth screen.

#include <vector>

#include "director/director.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Sprite;

namespace {

// Adds helpers shared by the tests below: which tools belong to which task, a check that only
// those have a size, and a way to disturb the screen so that a later cleanup can be seen.
template <class Case>
class TeethNavigation : public TeethTest<Case> {
protected:
    // The tools that belong to a task, in shelf order.
    std::vector<Sprite*> toolsOf(int task) const {
        auto* v = this->v;
        switch (task) {
            case 1: return {v->cavity_tool};
            case 2: return {v->brush_tool};
            case 3: return {v->shower_tool};
            case 4: return {v->germs_tool};
            case 5: return {v->black_dent_tool};
            case 6: return {v->black_dot_tool};
            case 7: return {v->red_dot_tool};
            case 8: return {v->water_remover_tool};
            // Task 9 is the only one with two tools, the upper and lower braces.
            default: return {v->braces_upper_tool, v->braces_lower_tool};
        }
    }
    // Goes through the tools of all nine tasks, so it also catches a tool left over from an
    // earlier task. For task 9 both braces must have the scale s and the other eight tools an
    // empty box. Tools that are still growing fail the check, so let the animation finish first.
    void expectOnlyToolsOf(int task) {
        for (int t = 1; t <= 9; ++t)
            for (Sprite* tool : toolsOf(t)) {
                SCOPED_TRACE("tool of task " + std::to_string(t));
                if (t == task) {
                    EXPECT_FLOAT_EQ(tool->getScaleX(), this->s());
                } else {
                    EXPECT_TRUE(tool->boundingBox().isEmpty());
                }
            }
    }
    // Leaves dirt on the screen that a task change may or may not clear.
    void soil() {
        // The values differ from those a cleanup leaves: opacity 50 is neither clear nor full, and
        // z-order 1 is neither the 6 of a new screen nor the 5 of a closed face. A check can thus
        // tell "left alone" from "reset".
        auto* v = this->v;
        for (Sprite* b : v->bubbles) b->setOpacity(50);
        v->mouth_sprite->setTexture(TypeParamOpenMouth());
        v->mouth_sprite->setZOrder(1);
        v->braces_state = 1;
        v->braces_progress = 1;
    }
    static const char* TypeParamOpenMouth() { return Case::kOpenMouth; }
};
TYPED_TEST_SUITE(TeethNavigation, Patients, PatientNames);

// Indexed by task number minus 1. The spelling, as in "BALCK", is part of the picture's name and
// is compared letter by letter.
const char* const kHints[9] = {"REMOVE_CAVITY.png",  "BRUSH_WITH_BUBBLES.png", "WASH_WITH_WATER.png",
                               "REMOVE_GERMS.png",   "REMOVE_BLACK_DENT.png",  "REMOVE_BALCK_DOT.png",
                               "REMOVE_RED_DOT.png", "REMOVE_WATER_hint.png",  "SET_BRACES.png"};

}  // namespace

// Walks one screen through all sixteen changes, up to task 9 and back to 1. Each row has to start
// where the one before ended, and the ASSERT on the task number stops the walk if a tap did not
// take effect.
TYPED_TEST(TeethNavigation, NextWalksFromTaskOneToNineAndPreviousWalksBack) {
    using Case = TypeParam;
    auto* v = this->open();
    this->expectOnlyToolsOf(1);

    struct Change {
        int from, to;
        // What the change must clean up; where a flag is false, the dirt from soil() must still be
        // there afterwards.
        bool clearsFoam, closesMouth, resetsBraces;
    };
    // The cleanup depends on the direction, not just on the task entered: going from 3 to 4 clears
    // the foam and closes the mouth, while going from 4 back to 3 does neither. The braces are
    // reset only on leaving task 9.
    const Change changes[] = {
        {1, 2, false, false, false}, {2, 3, false, false, false}, {3, 4, true, true, false},
        {4, 5, false, false, false}, {5, 6, false, true, false},  {6, 7, false, false, false},
        {7, 8, false, false, false}, {8, 9, false, false, false}, {9, 8, false, true, true},
        {8, 7, false, false, false}, {7, 6, false, false, false}, {6, 5, false, false, false},
        {5, 4, false, false, false}, {4, 3, false, false, false}, {3, 2, false, false, false},
        {2, 1, true, true, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        ASSERT_EQ(v->task_number, c.from);
        // Repeated for each row, since the change before may have cleaned the screen.
        this->soil();
        const int clicks = this->playsOf("Next_Click_Sound.mp3");
        this->tap(TeethFixtureBase::worldOf(c.to > c.from ? v->next_button : v->prev_button));
        EXPECT_EQ(v->task_number, c.to);
        EXPECT_EQ(this->playsOf("Next_Click_Sound.mp3"), clicks + 1);
        EXPECT_EQ(pictureOf(v->hint_sprite), kHints[c.to - 1]);
        // The hint has changed at once, but the new tool takes time to grow, so these frames must
        // pass before sizes are compared.
        this->step(40);
        this->expectOnlyToolsOf(c.to);

        EXPECT_EQ(v->bubbles[3]->getOpacity(), c.clearsFoam ? 0 : 50);
        EXPECT_EQ(pictureOf(v->mouth_sprite), c.closesMouth ? Case::kClosedMouth : Case::kOpenMouth);
        // A task change that closes the mouth puts it at z-order 5, not at the 6 it has on a new
        // screen.
        EXPECT_EQ(v->mouth_sprite->getZOrder(), c.closesMouth ? 5 : 1);
        EXPECT_EQ(v->braces_state, c.resetsBraces ? 0 : 1);
        EXPECT_EQ(v->braces_progress, c.resetsBraces ? 0 : 1);

        // Previous is off and dimmed at task 1, next at task 9.
        EXPECT_EQ(v->prev_button->isEnabled(), c.to != 1);
        EXPECT_EQ(v->prev_button->getOpacity(), c.to != 1 ? 255 : 100);
        EXPECT_EQ(v->next_button->isEnabled(), c.to != 9);
        EXPECT_EQ(v->next_button->getOpacity(), c.to != 9 ? 255 : 100);
        // The pressed button wobbles back to its scale.
        EXPECT_FLOAT_EQ(v->next_button->getScaleX(), this->s());
    }
}

// A disabled button must let the tap pass without a task change or a sound, at both ends of the
// sequence.
TYPED_TEST(TeethNavigation, DimmedButtonsDoNothing) {
    auto* v = this->open();
    this->tap(TeethFixtureBase::worldOf(v->prev_button));
    EXPECT_EQ(v->task_number, 1);
    this->goToTask(9);
    // Counted after reaching task 9, so that clicks made on the way there do not matter.
    const int clicks = this->playsOf("Next_Click_Sound.mp3");
    this->tap(TeethFixtureBase::worldOf(v->next_button));
    EXPECT_EQ(v->task_number, 9);
    EXPECT_EQ(this->playsOf("Next_Click_Sound.mp3"), clicks);
    EXPECT_EQ(this->playsOf("BtnpressSound.mp3"), 0);
}

// Sets the brush position and two tool flags to values unlike those at rest before every tap.
// Without that, the checks would pass on a screen that never resets them.
TYPED_TEST(TeethNavigation, EveryTaskChangeStopsTheToolSoundsAndClearsTheDrawing) {
    auto* v = this->open();
    for (int task = 1; task < 9; ++task) {
        SCOPED_TRACE(task);
        v->paint_brush->setPosition(Vec2(300, 300));
        v->black_dent_tool_active = 1;
        v->play_cavity_sound = true;
        const int stops = this->audioCalls("stopAllEffects");
        this->tap(TeethFixtureBase::worldOf(v->next_button));
        // Exactly one stop per change: a second call would fail as well as a missing one.
        EXPECT_EQ(this->audioCalls("stopAllEffects"), stops + 1);
        EXPECT_EQ(v->paint_brush->getPosition(), Vec2(10000, 10000));
        EXPECT_EQ(v->black_dent_tool_active, 0);
        EXPECT_FALSE(v->play_cavity_sound);
    }
}

TYPED_TEST(TeethNavigation, ToolsGoHomeAtEveryChangeAndTheGermRemoverSlidesThere) {
    auto* v = this->open();
    this->goToTask(9);
    v->braces_upper_tool->setPosition(Vec2(527, 498));  // fitted
    v->germs_tool->setPosition(Vec2(700, 600));
    this->tap(TeethFixtureBase::worldOf(v->prev_button));
    // The braces had been moved to their fitted place, and leaving task 9 takes them back to the
    // shelf.
    EXPECT_EQ(v->braces_upper_tool->getPosition(), Vec2(504, 157));
    // Entering task 4 from 5 slides the germ remover home in tool_return_time.
    this->goToTask(5);
    // A time above zero gives the slide a length, so it is still running when the actions are
    // counted.
    v->tool_return_time = 0.5f;
    v->germs_tool->setPosition(Vec2(700, 600));
    this->tap(TeethFixtureBase::worldOf(v->prev_button));
    EXPECT_EQ(v->task_number, 4);
    EXPECT_EQ(v->germs_tool->getPosition(), Vec2(517, 135));  // Hide_button put it home at once
    // The tool already stands at home, so its position cannot show the slide. The number of
    // running actions is what tells that it was started along with the growth.
    EXPECT_EQ(v->germs_tool->numberOfRunningActions(), 2);    // the slide and the growth
}

TYPED_TEST(TeethNavigation, TheDropDownOpensAndClosesAndAnyTaskChangeClosesIt) {
    auto* v = this->open();
    // Called directly because the settings button of a new screen lies outside the window and
    // cannot be tapped.
    v->menu_selection();
    EXPECT_EQ(v->menu_closed, 0);
    for (auto* item : {v->sound_button, v->home_button, v->level_button})
        EXPECT_TRUE(item->isVisible() && item->isEnabled());
    this->step(90);
    EXPECT_TRUE(near(v->sound_button->getPosition(), Vec2(-400, -30)));
    EXPECT_TRUE(near(v->home_button->getPosition(), Vec2(-400, 80)));
    EXPECT_TRUE(near(v->level_button->getPosition(), Vec2(-400, -150)));
    EXPECT_FLOAT_EQ(v->settings_button->getScaleX(), this->s());

    this->tap(TeethFixtureBase::worldOf(v->next_button));
    EXPECT_EQ(v->menu_closed, 1);
    // Closing happens in two stages: the items stop taking touches at once, but stay visible while
    // they move back. They are hidden only at the end, which is why position and visibility are
    // checked after 70 more frames.
    for (auto* item : {v->sound_button, v->home_button, v->level_button}) EXPECT_FALSE(item->isEnabled());
    this->step(70);
    for (auto* item : {v->sound_button, v->home_button, v->level_button}) {
        EXPECT_TRUE(near(item->getPosition(), Vec2(-400, 200)));
        EXPECT_FALSE(item->isVisible());
    }
}

TYPED_TEST(TeethNavigation, TheLevelButtonAndTheBackKeyLeaveForPatientSelection) {
    auto* v = this->open();
    this->tap(TeethFixtureBase::worldOf(v->level_button));
    EXPECT_EQ(this->runningSceneName(), "Level_Screen");
    EXPECT_EQ(this->playsOf("BtnpressSound.mp3"), 1);

    v = this->open();
    // The home button is hidden and disabled on a new screen, so its action is called directly.
    // The step after it gives the director a frame to bring in the new scene.
    v->home_action();
    this->step();
    EXPECT_EQ(this->runningSceneName(), "HelloWorld");
}

// The back key must lead to patient selection and stop the sounds once, whatever is going on, so
// each state gets the same checks.
TYPED_TEST(TeethNavigation, TheBackKeyWorksInEveryState) {
    using Case = TypeParam;
    struct Setup {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing and get the running
        // test through t.
        void (*prepare)(TeethNavigation<Case>& t);
    };
    const Setup setups[] = {
        {"at rest", [](TeethNavigation<Case>&) {}},
        {"drill in hand", [](TeethNavigation<Case>& t) { t.press(t.v->cavity_tool->getPosition()); }},
        {"drop-down open", [](TeethNavigation<Case>& t) { t.v->menu_selection(); }},
        {"tooth panel open", [](TeethNavigation<Case>& t) { t.v->display_TeethPanel(); }},
        {"finished", [](TeethNavigation<Case>& t) {
             t.v->teeth_done = 1;
             t.tap(Vec2(900, 700));
         }},
    };
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        // The round before left the teeth screen, so every state starts from a new one.
        this->open();
        s.prepare(*this);
        this->step();
        // Counted after the state is set up, so that only the stop caused by the back key is
        // measured.
        const int stops = this->audioCalls("stopAllEffects");
        this->rt.back();
        this->step();
        EXPECT_EQ(this->runningSceneName(), "Level_Screen");
        EXPECT_EQ(this->audioCalls("stopAllEffects"), stops + 1);
    }
}

TYPED_TEST(TeethNavigation, TheWayOutShowsAtTheTouchEndAfterTheBracesAndLeadsToTheTongue) {
    using Case = TypeParam;
    auto* v = this->open();
    this->goToTask(9);
    // Marks the braces as finished without playing the task. Nothing moves yet; the way out
    // appears when the next touch ends.
    v->teeth_done = 1;
    // A touch that ends anywhere brings the way out up and takes the rest away.
    this->tap(Vec2(900, 700));
    EXPECT_EQ(v->next_view_button->getPosition(), Vec2(929, 630));
    EXPECT_EQ(v->next_view_button->getOpacity(), 255);
    EXPECT_EQ(v->hint_sprite->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(v->nav_menu->getPosition(), Vec2(10000, 100000));
    // The arrows are moved away and also hidden and disabled, unlike the shelf, for which only the
    // position is checked.
    EXPECT_FALSE(v->nav_menu->isVisible() || v->nav_menu->isEnabled());
    EXPECT_EQ(v->shelf_sprite->getPosition(), Vec2(10000, 10000));
    for (auto* item : {v->settings_button, v->home_button, v->sound_button, v->level_button})
        EXPECT_EQ(item->getPosition(), Vec2(10000, 10000));
    // It bounces sideways by 10 and back, once a second.
    this->step(30);
    // The bounce goes from 929 to 939 in half a second, 30 frames, and back in the next 30.
    EXPECT_NEAR(v->next_view_button->getPositionX(), 939.f, 0.01f);
    this->step(30);
    EXPECT_NEAR(v->next_view_button->getPositionX(), 929.f, 0.01f);

    // The next touch on it opens the patient's own tongue screen.
    this->press(Vec2(929, 630));
    this->step();
    EXPECT_EQ(this->runningSceneName(), Case::kTongue);
    // The count covers the whole test, so the taps on the arrows and on empty space must not have
    // played this sound either.
    EXPECT_EQ(this->playsOf("BtnpressSound.mp3"), 1);
}
