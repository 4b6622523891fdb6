// The tongue screen, both patients through the same cases: the fresh screen,
// the task sequence, the three tools, the sounds, and the ways off the screen.
#include <cmath>
#include <functional>
#include <memory>

#include "Tongue_view.h"
#include "Tongue_view_Boy.h"
#include "actions/action.h"
#include "director/transition.h"
#include "tongue_fixture.h"

using namespace sprout;
using tongue::TongueScreen;

namespace tongue_test {
namespace {

// One row holds what differs between the two patients. The cases read it through GetParam(), so a
// case body names no patient, and a string that changes for one of them is changed here and
// nowhere in the cases. A null advertisementLog turns the log check into its opposite: the word
// must then not be logged.
struct Patient {
    const char* name;
    Scene* (*scene)();
    const char* className;
    const char* character;
    const char* finishedClass;
    const char* advertisementLog;  // null: none
};

// Both suites below are instantiated from this table, so a new row runs through every case in
// them. The name becomes the suffix of the test names, so it must be unique and made of letters,
// digits or underscores.
const Patient kPatients[] = {
    {"girl", &Tongue_view::scene, "Tongue_view", "tongue_cleaner_view_girl_character.png", "Normal_View_Done",
     nullptr},
    {"boy", &Tongue_view_Boy::scene, "Tongue_view_Boy", "boy_tongue_view_character.png", "Normal_View_Done_Boy",
     "ADVERTISEMENT LOAD......."},
};

// A design point, equal to the window point only while both factors are 1, as they are in
// TongueTest. TongueFactorsTest has to scale it first: 517 * 1.25 = 646.25 and 135 * 0.78125 =
// 105.46875.
constexpr Vec2 kShelf{517, 135};
// With the fixture's pictures the probe over cavities 1 and 2 at once (finger below it).
constexpr Vec2 kUnderCavities12{473, 251};
// A finger whose probes touch no cavity and no stain.
constexpr Vec2 kNowhere{800, 242};

// Opens the patient's screen through its scene factory and keeps a raw pointer to it for the case.
// The helpers turn a target into the finger position that treats it, and step through tasks by
// pressing the real button.
class TongueTest : public GameTest, public ::testing::WithParamInterface<Patient> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here. Otherwise the scene would be opened on a fixture that was not set up.
        if (HasFatalFailure()) return;
        open(GetParam().scene());
        t = screenOf<TongueScreen>();
        ASSERT_NE(t, nullptr);
    }

    // A finger that puts the cavity remover's probe (fy·120 above it) on the cavity.
    Vec2 underCavity(int i) const {
        // The position is read at the time of the call, so a case that goes on after the removal
        // takes the finger beforehand. Cavity 0 at (449, 366) with a factor of 1 gives the finger
        // (449, 246).
        const Vec2 p = t->cavities[i]->getPosition();
        return {p.x, p.y - 120.f * t->y_factor};
    }
    // A finger that puts the germs remover's probe (fx·10 left, fy·160 up) on the stain.
    Vec2 underStain(const Sprite* stain) const {
        // The signs are the reverse of the probe's offset, since this goes from the target back to
        // the finger. The blue stain at (558, 402) gives (568, 242) when both factors are 1.
        const Vec2 p = stain->getPosition();
        return {p.x + 10.f * t->x_factor, p.y - 160.f * t->y_factor};
    }
    // From task 1 to task `n`, with the new tool grown in.
    void toTask(int n) {
        // Presses next n - 1 times, counting from task 1, so toTask(1) only checks the task. The
        // ASSERT below returns from this helper alone; the calling case goes on after a failure.
        for (int i = 1; i < n; ++i) {
            press(t->next_button);
            // The new tool starts at scale 0 and grows. A touch on the shelf before it has its
            // size may not take it, so the growth is played out before the case goes on.
            rt.advance(1.0);
        }
        ASSERT_EQ(t->task_number, n);
    }
    void backToShelf() {
        // Letting go at y 135 is below the threshold of 300, so the way back takes half a second.
        // The full second that follows leaves the tool at rest and ready to be picked up again.
        up(kShelf);
        rt.advance(1.0);
    }

    // As a member it exists before SetUp runs, so it also catches what is logged while the screen
    // is being created.
    LogCapture logs;
    // Belongs to the running scene, not to the fixture. A case that replaces the scene has to
    // fetch it again with screenOf before using it.
    TongueScreen* t = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the patient's name in failure
// messages, in place of the raw bytes of the struct.
void PrintTo(const Patient& p, std::ostream* os) { *os << p.name; }
std::string patientName(const ::testing::TestParamInfo<Patient>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Patients, TongueTest, ::testing::ValuesIn(kPatients), patientName);

// ---- the fresh screen ----

TEST_P(TongueTest, OpensAtTheCavityTaskWithOnlyTheCavityRemoverTakeable) {
    EXPECT_EQ(runningClass(), GetParam().className);
    EXPECT_EQ(pictureOf(t->character_sprite), GetParam().character);
    EXPECT_EQ(t->task_number, 1);
    EXPECT_EQ(t->menu_closed, 1);
    EXPECT_EQ(pictureOf(t->hint_sprite), "REMOVE_TONGUE_CAVITY.png");
    EXPECT_FALSE(t->prev_button->isEnabled());
    EXPECT_EQ(t->prev_button->getOpacity(), 100);
    EXPECT_TRUE(t->next_button->isEnabled());
    for (Sprite* cavity : t->cavities) EXPECT_EQ(cavity->getOpacity(), 255);
    EXPECT_FALSE(t->tool_probe->isVisible());

    // All three tools rest at the same place; only the cavity remover has a size.
    for (Sprite* tool : {t->cavity_tool, t->germs_tool, t->freshner_tool}) EXPECT_EQ(tool->getPosition(), kShelf);
    EXPECT_EQ(t->germs_tool->getScaleX(), 0.f);
    EXPECT_EQ(t->freshner_tool->getScaleX(), 0.f);

    // The three tools lie under this one point, so the touch could reach any of them. The flags
    // show that a tool of scale 0 is passed over and the cavity remover is taken.
    down(kShelf);
    EXPECT_EQ(t->cavity_tool_active, 1);
    EXPECT_EQ(t->germs_tool_active, 0);
    EXPECT_EQ(t->freshner_tool_active, 0);
    // A request, not yet a sound: the pick-up sets it, and the loop starts at the first contact of
    // the probe, which clears it. The spray differs, as its loop starts with the pick-up itself.
    EXPECT_TRUE(t->play_cavity_sound);
    EXPECT_FALSE(t->play_germs_sound);
    EXPECT_EQ(plays("SPRAY SOUND.mp3", true), 0);
    // The task title slides in and pulses while the tool is held.
    rt.advance(0.5);
    EXPECT_EQ(t->hint_sprite->getPosition(), Vec2(139, 317));
    up(kShelf);
    rt.advance(0.5);
    EXPECT_EQ(t->hint_sprite->getPosition(), Vec2(-200, 317));
    // The pulse ends with the release, at whatever size it had.
    const float scale = t->hint_sprite->getScaleX();
    rt.advance(0.7);
    EXPECT_EQ(t->hint_sprite->getScaleX(), scale);
}

TEST_P(TongueTest, CreationTellsTheHostAndOnlyTheBoyLogsTheAdvertisement) {
    const std::vector<std::string> host = hostMethods();
    EXPECT_EQ(std::count(host.begin(), host.end(), "mainScreenFalse"), 1);
    EXPECT_EQ(std::count(host.begin(), host.end(), "mainScreenTrue"), 0);
    if (GetParam().advertisementLog) {
        // The count of exactly one also makes the search below unambiguous, since that loop would
        // otherwise keep the last match.
        EXPECT_EQ(logs.count(GetParam().advertisementLog), 1);
        // Logged before the popup call.
        int logAt = -1, hostAt = -1, i = 0;
        // The counter runs over events of every kind, so the two indices are places in one common
        // sequence and can be compared.
        for (const auto& e : rt.recorder().events()) {
            if (e.kind == "log" && e.detail.find("ADVERTISEMENT") != std::string::npos) logAt = i;
            if (e.kind == "host" && e.name == "mainScreenFalse") hostAt = i;
            ++i;
        }
        ASSERT_NE(logAt, -1);
        // A missing host event leaves hostAt at -1, and the comparison fails as it should, because
        // logAt is at least 0 here.
        EXPECT_LT(logAt, hostAt);
    } else {
        EXPECT_FALSE(logs.contains("ADVERTISEMENT"));
    }
}

TEST_P(TongueTest, TheSoundStateOfTheFlagIsAppliedAtCreation) {
    struct Case {
        int music;
        const char* picture;
        float volume;
    };
    for (const Case c : {Case{0, "soundof.png", 0.f}, Case{1, "soundon.png", 5.f}}) {
        // The flag has to be set before the factory runs, because the screen applies it while it
        // is being created. The switched-off case comes first, so the second one also shows the
        // volume being raised again from 0.
        music = c.music;
        // This scene is never handed to the director, so the running screen is still the one from
        // SetUp. The new screen is therefore looked for among the scene's own children.
        Scene* scene = GetParam().scene();
        TongueScreen* fresh = nullptr;
        for (Node* child : scene->getChildren())
            if (auto* s = dynamic_cast<TongueScreen*>(child)) fresh = s;
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(pictureOf(fresh->sound_button->getNormalImage()), c.picture) << "music " << c.music;
        // The flag changes the normal picture only; the pressed picture stays "soundon.png" in
        // both cases.
        EXPECT_EQ(pictureOf(fresh->sound_button->getSelectedImage()), "soundon.png");
        EXPECT_EQ(AudioEngine::instance().effectsVolume(), c.volume) << "music " << c.music;
        // The hidden items never take a touch.
        EXPECT_FALSE(fresh->sound_button->isVisible());
        EXPECT_FALSE(fresh->sound_button->isEnabled());
        EXPECT_FALSE(fresh->home_button->isEnabled());
    }
}

TEST_P(TongueTest, TheStateDumpGivesEveryFieldInDeclarationOrder) {
    const std::string json = runningScreenState();
    EXPECT_NE(json.find("{\"class\":" + quoted(GetParam().className)), std::string::npos);
    const char* fields[] = {"germs_effect_id", "spray_effect_id", "cavity_effect_id", "play_germs_sound",
                            "play_cavity_sound", "tool_return_time", "freshner_tool_active", "menu_closed",
                            "task_number", "cavity_tool_active", "germs_tool_active", "touch_location", "win_size",
                            "x_factor", "y_factor", "spray_particles", "character_sprite", "tool_probe",
                            "shelf_sprite", "cavity_tool_body", "cavity_tool_head", "germs_tool", "freshner_tool",
                            "cavity_tool", "cavities", "blue_stain", "light_blue_stain", "yellow_stain",
                            "hint_sprite", "spray_sprite", "sound_button", "level_button", "home_button",
                            "settings_button", "top_menu", "next_button", "prev_button", "nav_menu"};
    // The search for each name starts where the previous one was found, so a field that comes too
    // early in the dump is reported as missing. The quotes and the colon keep "cavity_tool" from
    // matching "cavity_tool_body" or "cavity_tool_active".
    std::size_t at = 0;
    for (const char* f : fields) {
        const std::size_t found = json.find(quoted(f) + ":", at);
        ASSERT_NE(found, std::string::npos) << f << " missing or out of order";
        at = found;
    }
    // The cavities come as a list of four nodes.
    const std::size_t list = json.find("\"cavities\":[{");
    ASSERT_NE(list, std::string::npos);
    EXPECT_NE(json.find("\"task_number\":1"), std::string::npos);
}

// ---- task sequence ----

TEST_P(TongueTest, NextWorksAtOnceAndPreviousBringsTheCavitiesBackIntoPlay) {
    // Pressed with no cavity treated and no time played: moving on depends neither on finishing
    // the task nor on the opening animations.
    press(t->next_button);
    EXPECT_EQ(t->task_number, 2);
    EXPECT_EQ(pictureOf(t->hint_sprite), "TONGUE_GERMS_REMOVER.png");
    EXPECT_TRUE(t->prev_button->isEnabled());
    EXPECT_EQ(t->prev_button->getOpacity(), 255);
    // The old tool loses its size within the press, while the new one needs time to grow. The
    // germs remover is therefore checked only after the second that follows.
    EXPECT_EQ(t->cavity_tool->getScaleX(), 0.f);
    EXPECT_EQ(plays("BtnpressSound.mp3", false), 0);  // navigation is silent
    rt.advance(1.0);
    EXPECT_FLOAT_EQ(t->germs_tool->getScaleX(), 1.f);
    for (Sprite* cavity : t->cavities) EXPECT_EQ(cavity->getOpacity(), 255);

    // The shelf now holds the germs remover only.
    down(kShelf);
    EXPECT_EQ(t->cavity_tool_active, 0);
    EXPECT_EQ(t->germs_tool_active, 1);
    backToShelf();

    press(t->prev_button);
    EXPECT_EQ(t->task_number, 1);
    EXPECT_EQ(pictureOf(t->hint_sprite), "REMOVE_TONGUE_CAVITY.png");
    EXPECT_FALSE(t->prev_button->isEnabled());
    EXPECT_EQ(t->prev_button->getOpacity(), 100);
    EXPECT_EQ(t->germs_tool->getScaleX(), 0.f);
    rt.advance(1.0);
    EXPECT_FLOAT_EQ(t->cavity_tool->getScaleX(), 1.f);

    down(kShelf);
    ASSERT_EQ(t->cavity_tool_active, 1);
    move(underCavity(0));
    // One contact takes 15 off the opacity, 255 to 240. This shows that the remover works again
    // after a round trip through task 2, and that the visit itself had not faded anything.
    EXPECT_EQ(t->cavities[0]->getOpacity(), 240);
    backToShelf();

    // The dimmed previous button does nothing.
    press(t->prev_button);
    EXPECT_EQ(t->task_number, 1);
    EXPECT_EQ(pictureOf(t->hint_sprite), "REMOVE_TONGUE_CAVITY.png");
}

TEST_P(TongueTest, TheThirdTaskTakesTheLevelButtonAndNavigationAwayForGood) {
    // Taken while the menus are still shown. Afterwards the bare points are tapped, which proves
    // that nothing there answers any more, whatever has become of the buttons.
    const Vec2 nextAt = placeOf(t->next_button), prevAt = placeOf(t->prev_button), levelAt = placeOf(t->level_button);
    // The offset (-400, 200) from the centre of a 1024 x 768 window: 512 - 400 = 112 and 384 + 200
    // = 584.
    EXPECT_EQ(levelAt, Vec2(112, 584));
    toTask(3);
    EXPECT_EQ(pictureOf(t->hint_sprite), "MOUTH_FRESHNER.png");
    EXPECT_EQ(t->germs_tool->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(t->freshner_tool->getScaleX(), 1.f);
    for (Menu* menu : {t->top_menu, t->nav_menu}) {
        EXPECT_FALSE(menu->isVisible());
        EXPECT_FALSE(menu->isEnabled());
    }
    for (Vec2 p : {nextAt, prevAt, levelAt}) {
        tap(p);
        rt.step();
        EXPECT_EQ(t->task_number, 3);
        // The level button would have led to another screen, so the running class is checked along
        // with the task number.
        EXPECT_EQ(runningClass(), GetParam().className);
    }
    EXPECT_EQ(plays("BtnpressSound.mp3", false), 0);
}

TEST_P(TongueTest, NavigatingWithASecondFingerLetsGoOfTheHeldTool) {
    down(kShelf);
    ASSERT_EQ(t->cavity_tool_active, 1);
    // The trailing 1 is the finger's id. Finger 0 is still down on the tool, so the button is
    // pressed in the middle of a drag.
    rt.touchDown(placeOf(t->next_button), 1);
    rt.step();
    rt.touchUp(placeOf(t->next_button), 1);
    rt.step();
    ASSERT_EQ(t->task_number, 2);
    EXPECT_EQ(t->cavity_tool_active, 0);
    // The first finger moving on drags nothing.
    move(underCavity(0), 3);
    EXPECT_FALSE(t->cavity_tool_head->isVisible());
    EXPECT_EQ(t->cavity_tool_head->numberOfRunningActions(), 0);
    EXPECT_EQ(t->cavities[0]->getOpacity(), 255);
}

// A tool held by one finger while another presses a button is let go of as
// its release would let go of it: no loop plays on, the tool in hand is put
// away and the task title slides out again.
TEST_P(TongueTest, ASecondFingerOnAButtonLetsGoOfTheHeldToolAsItsReleaseWould) {
    enum Button { Next, Prev, Level };
    struct Case {
        const char* name;
        int task;
        Button button;
    };
    // Covers both tools with a loop and the buttons that are usable in each task. Previous is
    // missing for the cavity remover because that button is disabled in task 1.
    const Case cases[] = {{"cavity remover, next", 1, Next},
                          {"germs remover, previous", 2, Prev},
                          {"germs remover, next", 2, Next},
                          {"cavity remover, level", 1, Level},
                          {"germs remover, level", 2, Level}};
    AudioEngine& audio = AudioEngine::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case, so that fading, sound requests and the task number do not
        // carry over. The pointer from the case before belongs to the replaced scene and is
        // fetched again.
        Director::instance().replaceScene(GetParam().scene());
        rt.step(2);
        t = screenOf<TongueScreen>();
        ASSERT_NE(t, nullptr);
        toTask(c.task);
        const bool cavity = c.task == 1;

        down(kShelf);
        const Vec2 finger = cavity ? underCavity(0) : underStain(t->blue_stain);
        // The first of the three moves touches the target and starts the loop, so the effect id is
        // read only afterwards. The target has faded a little by then: the cavity to 210, the
        // stain to 240.
        move(finger, 3);
        const unsigned loop = cavity ? t->cavity_effect_id : t->germs_effect_id;
        ASSERT_TRUE(audio.isEffectPlaying(loop));
        rt.advance(0.5);
        ASSERT_EQ(t->hint_sprite->getPosition(), Vec2(139, 317));

        const MenuItem* button = c.button == Next ? t->next_button : c.button == Prev ? t->prev_button : t->level_button;
        rt.touchDown(placeOf(button), 1);
        rt.step();
        rt.touchUp(placeOf(button), 1);
        rt.step();
        EXPECT_FALSE(audio.isEffectPlaying(loop));
        // A paused loop would pass the check above too. Only both answers together show that it
        // was stopped.
        EXPECT_FALSE(audio.isEffectPaused(loop));
        if (c.button == Level) {
            rt.step();
            EXPECT_EQ(runningClass(), "Level_Screen");
            // The case ends here because the screen has been left and t must not be used again.
            // The first finger is still down and is cancelled, so the next case begins with no
            // touch in progress.
            rt.touchCancel(finger);
            rt.step();
            continue;
        }
        // The sum is 0 only if both flags are, so this holds for either tool. It also rules out
        // that the navigation handed the finger the other one.
        EXPECT_EQ(t->cavity_tool_active + t->germs_tool_active, 0);
        // The title of the new task slides out and stops pulsing.
        rt.advance(0.5);
        EXPECT_EQ(t->hint_sprite->getPosition(), Vec2(-200, 317));
        EXPECT_EQ(t->hint_sprite->numberOfRunningActions(), 0);
        // The tool in hand is put away.
        EXPECT_FALSE(t->cavity_tool_body->isVisible());
        EXPECT_FALSE(t->cavity_tool_head->isVisible());
        EXPECT_EQ(t->cavity_tool_head->numberOfRunningActions(), 0);
        EXPECT_EQ(t->germs_tool->getRotation(), 0.f);
        EXPECT_EQ(pictureOf(t->germs_tool), "germs_remover_btn1.png");
        // The first finger drags nothing from now on, and its release changes nothing.
        const std::uint8_t opacity = cavity ? t->cavities[0]->getOpacity() : t->blue_stain->getOpacity();
        // The finger still lies on the target it was treating, so a tool that had kept its hold
        // would lower the opacity here and start its loop again.
        move(finger, 2);
        EXPECT_EQ(cavity ? t->cavities[0]->getOpacity() : t->blue_stain->getOpacity(), opacity);
        EXPECT_EQ(audio.activeVoices(), 0);
        up(finger);
        rt.advance(1.0);
        // Back in the first task the cavity remover rests on the shelf, shown.
        if (t->task_number == 2) {
            press(t->prev_button);
            rt.advance(1.0);
        }
        // The cases end differently. Next from task 1 gives 2 and was stepped back above; previous
        // from task 2 gives 1 at once; next from task 2 gives 3, where the navigation is gone, so
        // this check is left out.
        if (t->task_number == 1) {
            EXPECT_TRUE(t->cavity_tool->isVisible());
            EXPECT_EQ(t->cavity_tool->getPosition(), kShelf);
            EXPECT_FLOAT_EQ(t->cavity_tool->getScaleX(), 1.f);
        }
    }
}

TEST_P(TongueTest, NavigatingWhileAToolSlidesBackSnapsEveryToolToTheShelf) {
    down(kShelf);
    move(Vec2(800, 500));
    // At y 500 the way back takes a whole second, so ten frames later the tool should still be
    // travelling. The ASSERT below makes sure of it; on a tool already at rest the case would
    // prove nothing.
    up(Vec2(800, 500));
    rt.step(10);
    ASSERT_NE(t->cavity_tool->getPosition(), kShelf);
    press(t->next_button);
    // No time is played between the press and this check: the tool is set down at once and its
    // slide is ended, not merely shortened. Had the slide gone on, it would move the tool again
    // after the switch.
    EXPECT_EQ(t->cavity_tool->getPosition(), kShelf);
    EXPECT_EQ(t->cavity_tool->numberOfRunningActions(), 0);
    EXPECT_EQ(t->cavity_tool_body->getPosition(), kShelf);
}

TEST_P(TongueTest, TheDropDownOpensAndNavigationClosesIt) {
    // Never reachable by touch (the settings item is parked), but complete.
    t->menu_selection();
    // The flag reads the way it is named: 1 is closed, 0 is open. Opening changes it at once,
    // while the items take longer to arrive.
    EXPECT_EQ(t->menu_closed, 0);
    EXPECT_EQ(plays("BtnpressSound.mp3", false), 1);
    for (MenuItemSprite* item : {t->sound_button, t->home_button, t->level_button}) {
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->isEnabled());
    }
    rt.advance(1.5);
    // The eased move ends within a rounding error of its place.
    EXPECT_LT(t->sound_button->getPosition().distance(Vec2(-400, -10)), 1e-3f);
    EXPECT_LT(t->home_button->getPosition().distance(Vec2(-400, 80)), 1e-3f);
    EXPECT_LT(t->level_button->getPosition().distance(Vec2(-400, -130)), 1e-3f);

    // The handler is called directly with the button as its sender, which tells it the direction.
    // It has to close the menu as well as change the task.
    t->Next_Prev_Action(t->next_button);
    EXPECT_EQ(t->menu_closed, 1);
    EXPECT_EQ(t->task_number, 2);
    // The items stop taking touches immediately but stay visible while they slide back, which is
    // why visibility is checked only after the wait. All three end at the offset where the level
    // button started.
    for (MenuItemSprite* item : {t->sound_button, t->home_button, t->level_button}) EXPECT_FALSE(item->isEnabled());
    rt.advance(1.1);
    for (MenuItemSprite* item : {t->sound_button, t->home_button, t->level_button}) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_LT(item->getPosition().distance(Vec2(-400, 200)), 1e-3f);
    }
}

// ---- the cavity remover ----

TEST_P(TongueTest, ACavityFadesFifteenPerMoveAndGoesAtTheEighteenth) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("cavity " + std::to_string(i + 1));
        const Vec2 place = t->cavities[i]->getPosition();
        // Worked out before the first move, because the removal sends the cavity far away and the
        // helper would then follow it there.
        const Vec2 finger = underCavity(i);
        down(kShelf);
        // 17 * 15 = 255, so these moves bring the opacity to exactly 0 while the cavity stays in
        // place. It is the next contact, on a cavity already at 0, that removes it.
        move(finger, 17);
        EXPECT_EQ(t->cavities[i]->getOpacity(), 0);
        EXPECT_EQ(t->cavities[i]->getPosition(), place);
        EXPECT_EQ(systems(t, "cavity_star.plist").size(), static_cast<std::size_t>(i));
        EXPECT_TRUE(AudioEngine::instance().isEffectPlaying(t->cavity_effect_id));

        move(finger);
        // Removed means parked far outside the window. The node remains in the array, so loops
        // over the cavities keep working and contact with it simply no longer happens.
        EXPECT_EQ(t->cavities[i]->getPosition(), Vec2(100000, 10000));
        EXPECT_EQ(t->cavities[i]->getOpacity(), 0);
        const auto stars = systems(t, "cavity_star.plist");
        ASSERT_EQ(stars.size(), static_cast<std::size_t>(i + 1));
        // The stars appear at the probe, 120 above the finger, which here is also where the cavity
        // was.
        EXPECT_EQ(stars.back()->getPosition(), finger + Vec2(0, 120));
        EXPECT_EQ(stars.back()->getZOrder(), 100);
        // Paused, not stopped: the tool is still in hand, and the probe has nothing left to touch.
        // The release is what ends the loop.
        EXPECT_TRUE(AudioEngine::instance().isEffectPaused(t->cavity_effect_id));
        for (int j = i + 1; j < 4; ++j) EXPECT_EQ(t->cavities[j]->getOpacity(), 255);
        backToShelf();
        // One loop per drag, started at the first contact.
        EXPECT_EQ(plays("cavity sound for tongue.mp3", true), i + 1);
    }
    // Gone for good: nothing comes back with the task.
    press(t->next_button);
    // Pressed straight after next, with no time in between, so the return to task 1 is also shown
    // not to depend on the tool having grown in.
    press(t->prev_button);
    for (Sprite* cavity : t->cavities) EXPECT_EQ(cavity->getPosition(), Vec2(100000, 10000));
}

TEST_P(TongueTest, OneMoveOverTwoCavitiesLowersOnlyTheFirstNotYetFaded) {
    down(kShelf);
    // The finger is 120 below the midpoint of the two cavities: (449, 366) and (497, 376) meet at
    // (473, 371), and 371 - 120 = 251.
    move(kUnderCavities12);
    EXPECT_EQ(t->cavities[0]->getOpacity(), 240);
    EXPECT_EQ(t->cavities[1]->getOpacity(), 255);
    // With the first move this makes 17 contacts, and 17 * 15 = 255. The second cavity is still
    // untouched, because a move that lowers one cavity goes no further.
    move(kUnderCavities12, 16);
    EXPECT_EQ(t->cavities[0]->getOpacity(), 0);
    EXPECT_EQ(t->cavities[1]->getOpacity(), 255);
    // The event that removes the first goes on to the second.
    move(kUnderCavities12);
    EXPECT_EQ(t->cavities[0]->getPosition(), Vec2(100000, 10000));
    EXPECT_EQ(t->cavities[1]->getOpacity(), 240);
    move(kUnderCavities12);
    EXPECT_EQ(t->cavities[1]->getOpacity(), 225);
}

TEST_P(TongueTest, TheHeadSpinsFasterWithEveryMoveAndANewDragStartsAtOneSpin) {
    // The turn of one frame, after the spins have settled in (a spin's first
    // frame may turn it twice).
    auto turnPerFrame = [&] {
        rt.step();
        const float before = t->cavity_tool_head->getRotation();
        rt.step();
        // Adding 720 before the remainder keeps the result positive when the rotation wraps. From
        // 350 to 0 the difference is -350, then 370, and the remainder is the true turn of 10.
        return std::fmod(t->cavity_tool_head->getRotation() - before + 720.f, 360.f);
    };
    down(kShelf);
    EXPECT_EQ(t->cavity_tool_body->getRotation(), -90.f);
    move(kNowhere);
    EXPECT_TRUE(t->cavity_tool_head->isVisible());
    EXPECT_TRUE(t->cavity_tool_body->isVisible());
    EXPECT_FALSE(t->cavity_tool->isVisible());
    // Each move adds one more endless spin to the head, and their turns add up: one spin gives 10
    // degrees a frame, ten give 100. Counting the actions and measuring the turn check the same
    // rule from two sides.
    EXPECT_EQ(t->cavity_tool_head->numberOfRunningActions(), 1);
    EXPECT_NEAR(turnPerFrame(), 10.f, 1e-3);
    move(kNowhere, 9);
    EXPECT_EQ(t->cavity_tool_head->numberOfRunningActions(), 10);
    EXPECT_NEAR(turnPerFrame(), 100.f, 1e-3);

    up(kNowhere);
    // The release has to end all the spins. Any left running would add to the next drag, which is
    // expected to start again with a single one.
    EXPECT_EQ(t->cavity_tool_head->numberOfRunningActions(), 0);
    EXPECT_FALSE(t->cavity_tool_head->isVisible());
    EXPECT_TRUE(t->cavity_tool->isVisible());
    EXPECT_NEAR(turnPerFrame(), 0.f, 1e-3);
    rt.advance(1.0);

    down(kShelf);
    move(kNowhere);
    EXPECT_EQ(t->cavity_tool_head->numberOfRunningActions(), 1);
}

TEST_P(TongueTest, TheCavityLoopPausesOffTheCavitiesAndResumesWithoutRestarting) {
    down(kShelf);
    move(kNowhere);
    EXPECT_EQ(plays("cavity sound for tongue.mp3", true), 0);  // not at pick-up, not without contact
    move(underCavity(0));
    ASSERT_EQ(plays("cavity sound for tongue.mp3", true), 1);
    // The id is kept so that the later checks follow this very voice. Together with the play count
    // staying at 1, it shows a resume and not a second start.
    const unsigned loop = t->cavity_effect_id;
    EXPECT_TRUE(AudioEngine::instance().isEffectPlaying(loop));
    move(kNowhere);
    EXPECT_TRUE(AudioEngine::instance().isEffectPaused(loop));
    move(underCavity(0));
    EXPECT_TRUE(AudioEngine::instance().isEffectPlaying(loop));
    EXPECT_EQ(plays("cavity sound for tongue.mp3", true), 1);
    up(underCavity(0));
    EXPECT_EQ(AudioEngine::instance().activeVoices(), 0);
}

// ---- the germs remover ----

TEST_P(TongueTest, AStainFadesFivePerMoveAndGoesAtTheFiftySecond) {
    toTask(2);
    Sprite* stains[] = {t->blue_stain, t->light_blue_stain, t->yellow_stain};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("stain " + std::to_string(i + 1));
        Sprite* stain = stains[i];
        const Vec2 place = stain->getPosition();
        const Vec2 finger = underStain(stain);
        down(kShelf);
        ASSERT_EQ(t->germs_tool_active, 1);
        EXPECT_EQ(t->germs_tool->getRotation(), -90.f);
        // 51 * 5 = 255, so the stain is at 0 but still in place. As with the cavities, one further
        // contact removes it, here the fifty-second.
        move(finger, 51);
        EXPECT_EQ(stain->getOpacity(), 0);
        EXPECT_EQ(stain->getPosition(), place);
        EXPECT_EQ(t->germs_tool->getPosition(), finger);
        // The killing sound is a single cue that belongs to the removal, so up to now there are
        // only those of the stains already gone.
        EXPECT_EQ(plays("GERMS_KILLING_FOR_DENT.mp3", false), i);
        move(finger);
        EXPECT_EQ(stain->getPosition(), Vec2(10000, 10000));
        EXPECT_EQ(plays("GERMS_KILLING_FOR_DENT.mp3", false), i + 1);
        const auto stars = systems(t, "cavity_star.plist");
        ASSERT_EQ(stars.size(), static_cast<std::size_t>(i + 1));
        // The germs remover's probe sits to the left of the finger and 160 above it, so the stars
        // come up where the stain was.
        EXPECT_EQ(stars.back()->getPosition(), finger + Vec2(-10, 160));
        for (int j = i + 1; j < 3; ++j) EXPECT_EQ(stains[j]->getOpacity(), 255);
        up(finger);
        EXPECT_EQ(t->germs_tool->getRotation(), 0.f);
        // The release must also put the first picture back; merely ending the frame animation
        // could leave the tool on its second one.
        EXPECT_EQ(pictureOf(t->germs_tool), "germs_remover_btn1.png");
        rt.advance(1.0);
    }
}

TEST_P(TongueTest, TheStainsWiggleUntilTheyAreRemoved) {
    for (Sprite* stain : {t->blue_stain, t->light_blue_stain, t->yellow_stain}) {
        const std::string first = pictureOf(stain);
        // Each picture lasts half a second and there are two, so one wait shows the other picture
        // and a second wait the same one again. The check does not assume which of them is showing
        // at the start.
        rt.advance(0.5);
        const std::string second = pictureOf(stain);
        rt.advance(0.5);
        EXPECT_NE(first, second);
        EXPECT_EQ(pictureOf(stain), first);
    }
}

TEST_P(TongueTest, AnUnusedCavityRequestStartsTheCavityLoopAtTheFirstStainContact) {
    // The cavity remover picked up and put back without touching a cavity.
    down(kShelf);
    backToShelf();
    // The request outlives the release, since only a contact clears it. It is this leftover that
    // the next tool meets.
    ASSERT_TRUE(t->play_cavity_sound);
    toTask(2);

    down(kShelf);
    ASSERT_EQ(t->germs_tool_active, 1);
    const Vec2 finger = underStain(t->blue_stain);
    // The first contact serves the old request and leaves the new one waiting, so the cavity loop
    // starts and the germs loop does not. The second contact finds only the germs request and
    // starts that loop.
    move(finger);
    EXPECT_EQ(plays("cavity sound for tongue.mp3", true), 1);
    EXPECT_EQ(plays("GERMS REMOVER FOR TONGUE.mp3", true), 0);
    EXPECT_FALSE(t->play_cavity_sound);
    EXPECT_TRUE(t->play_germs_sound);
    move(finger);
    EXPECT_EQ(plays("GERMS REMOVER FOR TONGUE.mp3", true), 1);
    EXPECT_FALSE(t->play_germs_sound);

    AudioEngine& audio = AudioEngine::instance();
    EXPECT_TRUE(audio.isEffectPlaying(t->cavity_effect_id));
    EXPECT_TRUE(audio.isEffectPlaying(t->germs_effect_id));
    // Leaving the stains pauses only the germs-remover loop.
    move(kNowhere);
    EXPECT_TRUE(audio.isEffectPlaying(t->cavity_effect_id));
    EXPECT_TRUE(audio.isEffectPaused(t->germs_effect_id));
    move(finger);
    EXPECT_TRUE(audio.isEffectPlaying(t->germs_effect_id));
    EXPECT_EQ(plays("GERMS REMOVER FOR TONGUE.mp3", true), 1);
    up(finger);
    // The release ends both loops, including the one this tool does not pause when it leaves the
    // stains.
    EXPECT_EQ(audio.activeVoices(), 0);
}

// ---- releasing a tool ----

TEST_P(TongueTest, AReleasedToolTakesHalfASecondBelowY300AndASecondElsewhere) {
    struct Case {
        float y;
        float seconds;
    };
    // The two middle rows bracket the limit: 299.5 still counts as below, while 300 itself already
    // takes the full second.
    const Case cases[] = {{250, 0.5f}, {299.5f, 0.5f}, {300, 1.0f}, {500, 1.0f}};
    for (int task : {1, 2}) {
        if (task == 2) toTask(2);
        Sprite* tool = task == 1 ? t->cavity_tool : t->germs_tool;
        for (const Case& c : cases) {
            SCOPED_TRACE("task " + std::to_string(task) + ", y " + std::to_string(c.y));
            const Vec2 at(800, c.y);
            down(kShelf);
            move(at);
            up(at);
            EXPECT_EQ(t->tool_return_time, c.seconds);
            rt.advance(0.5);
            // Compares two truths: after half a second the tool must be home if that was its time,
            // and must not be home if it needs a second. 0.5 is exact in binary, so the float
            // comparison is sound.
            EXPECT_EQ(tool->getPosition() == kShelf, c.seconds == 0.5f);
            rt.advance(0.5);
            EXPECT_EQ(tool->getPosition(), kShelf);
        }
    }
}

// ---- the mouth freshener ----

TEST_P(TongueTest, ASingleTapOnTheFreshenerOpensTheFinishedScreen) {
    toTask(3);
    // There is no move between touch and release. The pick-up alone starts the spray loop, and the
    // release leaves the screen even though nothing was sprayed.
    down(kShelf);
    EXPECT_EQ(t->freshner_tool_active, 1);
    EXPECT_EQ(plays("SPRAY SOUND.mp3", true), 1);
    EXPECT_TRUE(AudioEngine::instance().isEffectPlaying(t->spray_effect_id));
    up(kShelf);
    EXPECT_EQ(AudioEngine::instance().activeVoices(), 0);
    ASSERT_TRUE(running()->isTransition());
    auto* transition = dynamic_cast<TransitionProgressInOut*>(running());
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->getDuration(), 1.f);
    // Plays out the one-second transition. The extra frame lets the director put the new scene in
    // its place before the class is read.
    rt.advance(1.0);
    rt.step();
    EXPECT_EQ(runningClass(), GetParam().finishedClass);
}

TEST_P(TongueTest, EverySprayMoveAddsOnePuffOverTheTongue) {
    toTask(3);
    down(kShelf);
    const Vec2 finger(600, 300);
    move(finger, 5);
    const auto puffs = systems(t, "fresh_part.plist");
    ASSERT_EQ(puffs.size(), 5u);
    for (ParticleSystem* puff : puffs) {
        // The puffs are placed over the tongue at a fixed point, not at the finger. The spray
        // picture does follow the finger, by (75, 110): (600, 300) gives (675, 410).
        EXPECT_EQ(puff->getPosition(), Vec2(538, 401));
        EXPECT_EQ(puff->getZOrder(), 1);
    }
    EXPECT_EQ(t->freshner_tool->getPosition(), finger);
    EXPECT_EQ(t->spray_sprite->getPosition(), Vec2(675, 410));
    EXPECT_EQ(t->spray_particles->getPosition(), Vec2(10000, 10000));
    EXPECT_TRUE(systems(t, "cavity_star.plist").empty());
    up(finger);
    rt.advance(1.0);
    rt.step();
    EXPECT_EQ(runningClass(), GetParam().finishedClass);
}

TEST_P(TongueTest, FinishedPuffsStayInTheScreenHiddenFromTheNextMoveOn) {
    toTask(3);
    down(kShelf);
    const Vec2 finger(600, 300);
    move(finger);
    auto puffs = systems(t, "fresh_part.plist");
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_TRUE(puffs[0]->isVisible());
    // No move happens during this wait, so the puff finishes without being hidden. The hiding is
    // done by the move handler, which the next two moves call.
    rt.advance(0.5);
    ASSERT_TRUE(puffs[0]->isFinished());
    move(finger, 2);
    puffs = systems(t, "fresh_part.plist");
    // The old puff and two new ones. The count includes the hidden one, which shows that it was
    // not removed. The list is fetched again because the earlier one is a snapshot.
    ASSERT_EQ(puffs.size(), 3u);
    EXPECT_FALSE(puffs[0]->isVisible());
    // Puffs still emitting are drawn.
    EXPECT_FALSE(puffs[1]->isFinished());
    EXPECT_TRUE(puffs[1]->isVisible());
    EXPECT_TRUE(puffs[2]->isVisible());
    up(finger);
    rt.advance(1.0);
    rt.step();
    EXPECT_EQ(runningClass(), GetParam().finishedClass);
}

// ---- leaving for patient selection ----

TEST_P(TongueTest, TheBackKeyStopsTheToolLoopAndOpensPatientSelection) {
    for (int task : {1, 3}) {
        SCOPED_TRACE("task " + std::to_string(task));
        if (task != 1) {
            Director::instance().replaceScene(GetParam().scene());
            rt.step(2);
            t = screenOf<TongueScreen>();
            ASSERT_NE(t, nullptr);
        }
        toTask(task);
        down(kShelf);
        // The cavity loop needs a contact before it plays, whereas the spray is already heard from
        // the pick-up, so any move will do for it.
        move(task == 1 ? underCavity(0) : kNowhere);
        ASSERT_GT(AudioEngine::instance().activeVoices(), 0);
        const int stops = calls("stopAllEffects");
        // Copied before the back key, because the screen they are read from is about to be
        // replaced. In either round only one of the two loops has been started.
        const unsigned loops[] = {t->cavity_effect_id, t->spray_effect_id};
        rt.back();
        rt.step();
        EXPECT_EQ(calls("stopAllEffects"), stops + 1);
        // Every tool sound stops; the spray's first puff finished task 3, whose
        // done chime (a cue) rings out.
        EXPECT_EQ(AudioEngine::instance().activeVoices(), task == 3 ? 1 : 0);
        for (unsigned id : loops)
            EXPECT_FALSE(AudioEngine::instance().isEffectPlaying(id) || AudioEngine::instance().isEffectPaused(id));
        rt.step();
        EXPECT_EQ(runningClass(), "Level_Screen");
        // The drag was never released. Cancelling the touch keeps the next round from starting
        // with a finger already down.
        rt.touchCancel(kNowhere);
        rt.step();
    }
}

TEST_P(TongueTest, TheLevelButtonOpensPatientSelectionWithTheButtonSound) {
    press(t->level_button);
    EXPECT_EQ(plays("BtnpressSound.mp3", false), 1);
    rt.step();
    EXPECT_EQ(runningClass(), "Level_Screen");
}

// ---- window factors ----

class TongueFactorsTest : public GameTest, public ::testing::WithParamInterface<Patient> {
protected:
    // 1280 / 1024 = 1.25 and 600 / 768 = 0.78125. The two factors lie on opposite sides of 1, so
    // swapping them anywhere moves the result a long way.
    TongueFactorsTest() : GameTest(options(1280.f, 600.f)) {}
};
INSTANTIATE_TEST_SUITE_P(Patients, TongueFactorsTest, ::testing::ValuesIn(kPatients), patientName);

// A window that is not 1024 x 768 shows where x and y factors are mixed up.
TEST_P(TongueFactorsTest, TheLayoutAndTheProbesFollowTheWindowFactors) {
    open(GetParam().scene());
    auto* t = screenOf<TongueScreen>();
    ASSERT_NE(t, nullptr);
    // The mean is 1.015625, used for parts scaled alike in both directions: the spinning head, the
    // arrows and the germs remover.
    const float fx = 1.25f, fy = 0.78125f, s = (fx + fy) / 2.f;
    ASSERT_FLOAT_EQ(t->x_factor, fx);
    ASSERT_FLOAT_EQ(t->y_factor, fy);
    EXPECT_EQ(t->character_sprite->getPosition(), Vec2(640, 300));
    EXPECT_EQ(t->cavities[0]->getPosition(), Vec2(449 * fx, 366 * fy));
    EXPECT_EQ(t->cavities[0]->getScaleX(), fx);
    EXPECT_EQ(t->cavities[0]->getScaleY(), fy);
    EXPECT_FLOAT_EQ(t->cavity_tool_head->getScaleX(), s);
    EXPECT_FLOAT_EQ(t->next_button->getScaleY(), s);
    EXPECT_EQ(placeOf(t->nav_menu->getChildren().front()).y, 130 * fy);

    const Vec2 shelf(517 * fx, 135 * fy);
    const Vec2 finger(700, 100);
    down(shelf);
    ASSERT_EQ(t->cavity_tool_active, 1);
    move(finger);
    EXPECT_EQ(t->cavity_tool->getPosition(), finger);
    // Head and probe have different offsets above the finger: 110 * 0.78125 = 85.9375 for the head
    // and 93.75 for the probe.
    EXPECT_EQ(t->cavity_tool_head->getPosition(), finger + Vec2(0, 110 * fy));
    EXPECT_EQ(t->tool_probe->getPosition(), finger + Vec2(0, 120 * fy));
    rt.advance(0.5);
    EXPECT_EQ(t->hint_sprite->getPosition(), Vec2(139 * fx, 317 * fy));
    // The release threshold is fy·300 = 234.375.
    up(Vec2(700, 234));
    EXPECT_EQ(t->tool_return_time, 0.5f);
    rt.advance(0.5);
    EXPECT_EQ(t->cavity_tool->getPosition(), shelf);
    down(shelf);
    // 234 lay just below the scaled limit and 235 lies just above it. Under an unscaled limit of
    // 300 both releases would take half a second.
    move(Vec2(700, 235));
    up(Vec2(700, 235));
    EXPECT_EQ(t->tool_return_time, 1.0f);
    rt.advance(1.0);

    press(t->next_button);
    rt.advance(1.0);
    EXPECT_FLOAT_EQ(t->germs_tool->getScaleX(), s);
    down(shelf);
    ASSERT_EQ(t->germs_tool_active, 1);
    move(finger);
    // The offset uses both factors: 10 to the left becomes 12.5, and 160 up becomes 125.
    EXPECT_EQ(t->tool_probe->getPosition(), finger + Vec2(-10 * fx, 160 * fy));
    up(finger);
    rt.advance(1.0);

    press(t->next_button);
    rt.advance(1.0);
    down(shelf);
    ASSERT_EQ(t->freshner_tool_active, 1);
    move(finger);
    EXPECT_EQ(t->spray_sprite->getPosition(), finger + Vec2(75 * fx, 110 * fy));
    const auto puffs = systems(t, "fresh_part.plist");
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0]->getPosition(), Vec2(538 * fx, 401 * fy));
    EXPECT_EQ(puffs[0]->getScaleX(), fx);
    EXPECT_EQ(puffs[0]->getScaleY(), fy);
    up(finger);
}

// ---- the wordless guide ----

TEST_P(TongueTest, AfterThreeSecondsUntouchedTheHandGoesFromTheRemoverToACavityUntilATouch) {
    const guide::TaskGuide& g = t->taskGuide();
    // Parks the first cavity where a removed one goes. The hand must then skip it and choose the
    // second, which the end point below confirms.
    t->cavities[0]->setPosition(Vec2(100000, 10000));  // already removed
    // 2.9 and then 3.1 seconds in total bracket the waiting time of three seconds without
    // depending on the exact frame.
    rt.advance(2.9);
    EXPECT_FALSE(g.hinting());
    rt.advance(0.2);
    ASSERT_TRUE(g.hinting());
    const Rect tool = t->cavity_tool->boundingBox();
    const Rect cavity = t->cavities[1]->boundingBox();
    EXPECT_EQ(g.handFrom(), Vec2(tool.midX(), tool.midY()));
    // The hand stops 6 below the middle of the cavity's lower edge, so it points at the cavity
    // from beneath.
    EXPECT_EQ(g.handTo(), Vec2(cavity.midX(), cavity.minY() - 6.f));
    // The touch that ends it takes the remover through the hand.
    ASSERT_TRUE(g.hand()->boundingBox().contains(kShelf));
    down(kShelf);
    EXPECT_FALSE(g.hinting());
    EXPECT_EQ(t->cavity_tool_active, 1);
    up(kShelf);
}

TEST_P(TongueTest, EachTaskCuesOnceWhenItsLastTargetIsTreatedAndNeverBefore) {
    // Each row brings its task to one move short of done in `almost` and makes that move in
    // `last`. The steps are functions because they read the screen's state at the time they run.
    struct Row {
        const char* name;
        int task;
        std::function<void()> almost, last;
    };
    const Vec2 gone{100000, 10000};
    const Row rows[] = {
        {"cavities", 1,
         [&] {
             for (int i = 1; i < 4; ++i) t->cavities[i]->setPosition(gone);
             // One contact lowers 15 to 0, which is not yet a removal, so the task must still
             // count as open. The other three cavities are already parked away.
             t->cavities[0]->setOpacity(15);
             down(kShelf);
             move(underCavity(0));  // faded to 0, still there
         },
         [&] { move(underCavity(0) + Vec2(1, 0)); }},
        {"stains", 2,
         [&] {
             t->light_blue_stain->setPosition(Vec2(10000, 10000));
             t->yellow_stain->setPosition(Vec2(10000, 10000));
             // One contact of the germs remover takes off 5, so the last stain is left at 0 but in
             // place.
             t->blue_stain->setOpacity(5);
             down(kShelf);
             move(underStain(t->blue_stain));
         },
         [&] { move(underStain(t->blue_stain) + Vec2(1, 0)); }},
        {"freshener", 3, [&] { down(kShelf); }, [&] { move(Vec2(600, 300)); }},
    };
    const guide::TaskGuide& g = t->taskGuide();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one screen, so this does not always start at task 1. For the last row the
        // first press leads from 2 to 3, and the second hits an arrow that is gone and changes
        // nothing.
        toTask(row.task);
        // The chimes of earlier rows stay in the record, so each row is measured against the count
        // at its start.
        const int chimes = plays(guide::TaskGuide::kChime, false);
        row.almost();
        EXPECT_FALSE(g.isDone(row.task));
        EXPECT_EQ(plays(guide::TaskGuide::kChime, false), chimes);
        EXPECT_EQ(pictureOf(g.marker(row.task)), guide::TaskGuide::kMarker);
        row.last();
        EXPECT_TRUE(g.isDone(row.task));
        EXPECT_EQ(plays(guide::TaskGuide::kChime, false), chimes + 1);
        EXPECT_EQ(pictureOf(g.marker(row.task)), guide::TaskGuide::kMarkerDone);
        EXPECT_EQ(g.stars()->getPosition(), g.marker(row.task)->getPosition());
        EXPECT_TRUE(g.stars()->isActive());
        // Each match overwrites the one before, so the id that remains is that of the latest
        // chime. The 5 is the length of the searched key with its quotes and colon, which leaves
        // the digits for stoul.
        unsigned chime = 0;
        for (const auto& e : audio("playEffect"))
            if (e.detail.find(quoted(guide::TaskGuide::kChime)) != std::string::npos)
                chime = static_cast<unsigned>(std::stoul(e.detail.substr(e.detail.rfind("\"id\":") + 5)));
        // Further moves after the task is done must not sound the chime again.
        move(Vec2(610, 300), 5);
        EXPECT_EQ(plays(guide::TaskGuide::kChime, false), chimes + 1);
        if (row.task < 3) {
            // The next arrow glows, and nothing plays again.
            EXPECT_TRUE(g.arrowGlow()->isVisible());
            EXPECT_EQ(g.arrowGlow()->getPosition(), placeOf(t->next_button));
            // The tool's release stops every effect but the chime, which rings out.
            up(kShelf);
            EXPECT_TRUE(AudioEngine::instance().isEffectPlaying(chime));
            rt.advance(1.0);
            EXPECT_EQ(plays(guide::TaskGuide::kChime, false), chimes + 1);
        }
    }
    // Releasing the freshener still leaves for the finished screen.
    up(Vec2(610, 300));
    rt.advance(1.5);
    EXPECT_EQ(runningClass(), GetParam().finishedClass);
}

TEST_P(TongueTest, ThreeMarkersOnTheShelfTheCurrentOneASizeUp) {
    const guide::TaskGuide& g = t->taskGuide();
    rt.step();
    for (int task = 1; task <= 3; ++task) {
        SCOPED_TRACE(task);
        ASSERT_NE(g.marker(task), nullptr);
        EXPECT_TRUE(g.marker(task)->isVisible());
        EXPECT_FLOAT_EQ(g.marker(task)->getScaleX(), task == 1 ? 1.25f : 1.f);
        // One row along the shelf's front edge, centred under it, below the arrows.
        EXPECT_EQ(g.marker(task)->getPositionY(), g.marker(1)->getPositionY());
        EXPECT_LT(g.marker(task)->getPositionY(), placeOf(t->next_button).y);
    }
    EXPECT_EQ(g.marker(2)->getPositionX(), t->shelf_sprite->getPositionX());
    EXPECT_GT(g.marker(3)->getPositionX(), g.marker(2)->getPositionX());
    // Equal gaps on both sides, with the middle marker exactly on the shelf's x, keep the row
    // centred.
    EXPECT_EQ(g.marker(3)->getPositionX() - g.marker(2)->getPositionX(),
              g.marker(2)->getPositionX() - g.marker(1)->getPositionX());
    // The markers count from 1 to 3, and a number past the end gives null.
    EXPECT_EQ(g.marker(4), nullptr);
    toTask(2);
    EXPECT_FLOAT_EQ(g.marker(2)->getScaleX(), 1.25f);
}

}  // namespace
}  // namespace tongue_test
