// The finished screen, both patients through the same cases: the assembled
// patient and its animations, the reward, and the two ways out.
#include <cmath>

#include "Normal_View_Done.h"
#include "Normal_View_Done_Boy.h"
#include "actions/action.h"
#include "tongue_fixture.h"

using namespace sprout;
using finished::FinishedScreen;

namespace tongue_test {
namespace {

// One row per patient, and each TEST_P below runs once per row. The rows hold what differs between
// the two screens, so a case that needs a new difference gets a field here and not a branch on the
// name.
struct Patient {
    const char* name;
    Scene* (*scene)();
    const char* className;
    const char* rewardLog;
    // Both flags stand for an expected count of running actions, 1 or 0; this one also decides
    // whether the creation test spends an extra 0.1 s on the eyebrows.
    bool eyebrowsAnimated;
    bool givemeHops;
    const char* blinkFrame2;
    // The mouth's picture 0.25 s in: the boy's frames are shorter.
    const char* mouthAtQuarterSecond;
    // The order counts, since the state dump is searched forwards through this list.
    std::vector<const char*> fieldOrder;
};

// These three lists must stay above kPatients: objects of one file are initialised from top to
// bottom, and join() would otherwise copy vectors that are not built yet.
const std::vector<const char*> kPlayAreaFields = {"background_sprite", "giveme_hand", "hand1_sprite", "hand2_sprite",
                                                  "hand3_sprite", "ring1_sprite", "ring2_sprite", "ring3_sprite",
                                                  "ring4_sprite"};
const std::vector<const char*> kPatientFields = {
    "patient_layer", "body_sprite", "face_sprite", "hair_sprite", "eye_out_sprites", "eye_white_sprites", "nose_sprite",
    "ear_sprites", "eyebrow_sprites", "eye_ball_sprites", "eye_blink_sprites", "mouth_sprite"};
const std::vector<const char*> kCommonFields = {"touch_location", "win_size", "x_factor", "y_factor"};

// Taking whole vectors lets a row mix the shared lists with a literal such as {"home_sprite"}; the
// parts are appended in the order given.
std::vector<const char*> join(std::initializer_list<std::vector<const char*>> parts) {
    std::vector<const char*> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Both rows name the same 26 fields (4 common, 9 of the play area, 12 of the patient and the home
// picture); what differs is the order of the groups.
const Patient kPatients[] = {
    {"girl", &Normal_View_Done::scene, "Normal_View_Done", "samosaaaaa....", true, false, "girl_eye_animation_2.png",
     "girl_happy_1.png", join({kCommonFields, kPlayAreaFields, kPatientFields, {"home_sprite"}})},
    {"boy", &Normal_View_Done_Boy::scene, "Normal_View_Done_Boy", "Dabeli....", false, true,
     "left_boy_eye_animation_2.png", "boy_1_happy_2.png",
     join({kPatientFields, kPlayAreaFields, {"home_sprite"}, kCommonFields})},
};

// Tap points for a window where both factors are 1. The factors test multiplies the same numbers
// by fx and fy.
constexpr Vec2 kHome{110, 625};
constexpr Vec2 kGivemeHand{655, 188};

class FinishedTest : public GameTest, public ::testing::WithParamInterface<Patient> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the screen would be opened on a half-built fixture.
        if (HasFatalFailure()) return;
        open(GetParam().scene());
        f = screenOf<FinishedScreen>();
        ASSERT_NE(f, nullptr);
    }
    // A fresh visit of the screen.
    void reopen() {
        // The replaced screen is not to be used again, so f is looked up anew once the steps have
        // put the new scene in place.
        Director::instance().replaceScene(GetParam().scene());
        rt.step(2);
        f = screenOf<FinishedScreen>();
        ASSERT_NE(f, nullptr);
    }
    int stars() const { return static_cast<int>(systems(f, FinishedScreen::kStars).size()); }

    // A member, so it captures from before SetUp opens the screen, and each test starts with a
    // count of its own.
    LogCapture logs;
    FinishedScreen* f = nullptr;
};

// GoogleTest finds this by argument lookup, so it has to stay in Patient's namespace; without it a
// failing case would print the raw bytes of the struct.
void PrintTo(const Patient& p, std::ostream* os) { *os << p.name; }
// The result becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
std::string patientName(const ::testing::TestParamInfo<Patient>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Patients, FinishedTest, ::testing::ValuesIn(kPatients), patientName);

TEST_P(FinishedTest, CreationTellsTheHostAndStartsTheAnimations) {
    EXPECT_EQ(runningClass(), GetParam().className);
    const std::vector<std::string> host = hostMethods();
    // Stops the test before size() - 2 could wrap round on a shorter list.
    ASSERT_GE(host.size(), 2u);
    EXPECT_EQ(host[host.size() - 2], "showMore");
    EXPECT_EQ(host.back(), "mainScreenFalse");

    for (Sprite* eyebrow : f->eyebrow_sprites)
        EXPECT_EQ(eyebrow->numberOfRunningActions(), GetParam().eyebrowsAnimated ? 1 : 0);
    for (Sprite* blink : f->eye_blink_sprites) EXPECT_EQ(blink->numberOfRunningActions(), 1);
    EXPECT_EQ(f->giveme_hand->numberOfRunningActions(), GetParam().givemeHops ? 1 : 0);

    // Times add up from here: each advance starts where the last one ended.
    rt.advance(0.25);
    EXPECT_EQ(pictureOf(f->mouth_sprite), GetParam().mouthAtQuarterSecond);
    EXPECT_EQ(pictureOf(f->eye_blink_sprites[0]), GetParam().blinkFrame2);
    EXPECT_EQ(pictureOf(f->eye_blink_sprites[1]), GetParam().blinkFrame2);
    if (GetParam().eyebrowsAnimated) {
        // The girl's second eyebrow picture is looked for at 0.25 + 0.1 = 0.35 s.
        rt.advance(0.1);
        EXPECT_EQ(pictureOf(f->eyebrow_sprites[1]), "girl_eyebrow_happy_2.png");
    }
    // The patient hops in once; the rings turn and the hands rock for ever.
    EXPECT_NE(f->patient_layer->getPosition(), Vec2(0, 0));
    // Brings both patients to 1 s: 0.65 s remain for the girl after the eyebrow check, 0.75 s for
    // the boy.
    rt.advance(1.0 - 0.25 - (GetParam().eyebrowsAnimated ? 0.1 : 0.0));
    EXPECT_EQ(f->patient_layer->numberOfRunningActions(), 0);
    EXPECT_NEAR(f->patient_layer->getPosition().y, 0.f, 1e-3);
    // The rings turn 10 degrees a second, so the tolerance of 0.2 allows for 0.02 s of drift.
    for (Sprite* ring : {f->ring1_sprite, f->ring2_sprite, f->ring3_sprite, f->ring4_sprite})
        EXPECT_NEAR(ring->getRotation(), 10.f, 0.2f);
    EXPECT_NEAR(f->hand1_sprite->getRotation(), 5.f, 0.1f);
    EXPECT_NEAR(f->hand2_sprite->getRotation(), -5.f, 0.1f);
    EXPECT_NEAR(f->hand3_sprite->getRotation(), 8.f, 0.1f);
    // The second second tells the two movements apart: a rocking hand is back at 0 while a ring
    // has gone on to 20.
    rt.advance(1.0);
    EXPECT_NEAR(f->hand1_sprite->getRotation(), 0.f, 0.1f);
    EXPECT_NEAR(f->ring1_sprite->getRotation(), 20.f, 0.2f);
}

TEST_P(FinishedTest, TheStateDumpGivesTheFieldsInThePatientsOrder) {
    const std::string json = runningScreenState();
    // The closing quote after the class name keeps the girl's name from matching the boy's, which
    // begins with it.
    EXPECT_NE(json.find("{\"class\":" + quoted(GetParam().className)), std::string::npos);
    std::size_t at = 0;
    for (const char* field : GetParam().fieldOrder) {
        // Each search starts at the previous hit, so a field that stands too early in the dump is
        // reported as missing. The colon makes the match a key and not a value.
        const std::size_t found = json.find(quoted(field) + ":", at);
        ASSERT_NE(found, std::string::npos) << field << " missing or out of order";
        at = found;
    }
    EXPECT_NE(json.find("\"ear_sprites\":[{"), std::string::npos);
}

TEST_P(FinishedTest, TheRewardRunsOnATapOfTheHandAndOnlyOncePerVisit) {
    tap(kGivemeHand);
    EXPECT_EQ(logs.count(GetParam().rewardLog), 1);
    EXPECT_EQ(plays(FinishedScreen::kClap, true), 1);
    // The one voice is the looping clap; the same count after another 6.25 s shows that it has not
    // run out.
    EXPECT_EQ(AudioEngine::instance().activeVoices(), 1);
    const auto burst = systems(f, FinishedScreen::kStars);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ(burst[0]->getPosition(), Vec2(160, 240));
    EXPECT_EQ(burst[0]->getZOrder(), 100);

    rt.advance(0.5);
    EXPECT_EQ(f->giveme_hand->getScaleX(), 0.f);
    EXPECT_EQ(f->ring1_sprite->getScaleX(), 0.f);
    // Now 1.25 s after the tap: the hands have reached their places and the three waiting rings
    // have grown to half size.
    rt.advance(0.75);
    EXPECT_EQ(f->hand1_sprite->getPosition(), Vec2(1040, 498));
    EXPECT_EQ(f->hand2_sprite->getPosition(), Vec2(1030, 171));
    EXPECT_EQ(f->hand3_sprite->getPosition(), Vec2(-245, 306));
    for (Sprite* ring : {f->ring2_sprite, f->ring3_sprite, f->ring4_sprite}) {
        EXPECT_FLOAT_EQ(ring->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(ring->getScaleY(), 0.5f);
    }
    // The patient hops on for good.
    rt.advance(5.0);
    // Unlike the hop at creation, which leaves no action behind after 1 s, this one is still
    // running 6.25 s after the tap.
    EXPECT_EQ(f->patient_layer->numberOfRunningActions(), 1);
    EXPECT_EQ(AudioEngine::instance().activeVoices(), 1);

    // The shrunken hand no longer answers.
    tap(kGivemeHand);
    EXPECT_EQ(logs.count(GetParam().rewardLog), 1);
    EXPECT_EQ(plays(FinishedScreen::kClap, true), 1);
    EXPECT_EQ(stars(), 1);
}

TEST_P(FinishedTest, ASecondTapWithinTheShrinkStartsASecondClapLoop) {
    tap(kGivemeHand);
    // The shrink takes 0.5 s, so at 0.2 s the hand still has a size and answers again. Log line,
    // clap and stars all double.
    rt.advance(0.2);
    tap(kGivemeHand);
    EXPECT_EQ(logs.count(GetParam().rewardLog), 2);
    EXPECT_EQ(plays(FinishedScreen::kClap, true), 2);
    EXPECT_EQ(AudioEngine::instance().activeVoices(), 2);
    EXPECT_EQ(stars(), 2);
    // Long enough for a shrink begun by the second tap to end as well, so the third tap finds
    // nothing to hit.
    rt.advance(1.0);
    tap(kGivemeHand);
    EXPECT_EQ(plays(FinishedScreen::kClap, true), 2);
}

TEST_P(FinishedTest, TheHomePictureSilencesEverythingAndOpensTheHomeScreen) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "waiting");
        reopen();
        if (rewarded) {
            tap(kGivemeHand);
            ASSERT_EQ(AudioEngine::instance().activeVoices(), 1);
        }
        // The recorder keeps the calls of the whole test, so the second pass has to count from
        // here.
        const int buttonSounds = plays("BtnpressSound.mp3", false);
        // The picture acts on touch down, which is why the checks come before up(); the finger is
        // lifted at the end so that the next pass starts without a touch.
        down(kHome);
        EXPECT_EQ(plays("BtnpressSound.mp3", false), buttonSounds + 1);
        // The button sound is cut off at once, with the clap.
        EXPECT_EQ(AudioEngine::instance().activeVoices(), 0);
        // A stop follows the button sound.
        const auto audioCalls = rt.recorder().of("audio");
        // Only the last call of each kind counts. If the second pass made no stop, the first
        // pass's stop would lie before the new button sound and the comparison would fail.
        int lastButton = -1, lastStop = -1;
        for (int i = 0; i < static_cast<int>(audioCalls.size()); ++i) {
            if (audioCalls[i].name == "stopAllEffects") lastStop = i;
            if (audioCalls[i].name == "playEffect" && audioCalls[i].detail.find("BtnpressSound") != std::string::npos)
                lastButton = i;
        }
        EXPECT_GT(lastStop, lastButton);
        rt.step();
        EXPECT_EQ(runningClass(), "HelloWorld");
        up(kHome);
    }
}

TEST_P(FinishedTest, TheBackKeySilencesEverythingAndOpensPatientSelection) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "waiting");
        reopen();
        if (rewarded) tap(kGivemeHand);
        // Counted after the tap, so the difference of exactly one belongs to the back key.
        const int stops = calls("stopAllEffects");
        rt.back();
        rt.step();
        EXPECT_EQ(calls("stopAllEffects"), stops + 1);
        EXPECT_EQ(AudioEngine::instance().activeVoices(), 0);
        // The silence is checked one step after the key, the new screen after one more.
        rt.step();
        EXPECT_EQ(runningClass(), "Level_Screen");
    }
}

// A window that is not 1024 x 768 shows where the uniform scale and the x and
// y factors are mixed up.
class FinishedFactorsTest : public GameTest, public ::testing::WithParamInterface<Patient> {
protected:
    FinishedFactorsTest() : GameTest(options(1280.f, 600.f)) {}
};
INSTANTIATE_TEST_SUITE_P(Patients, FinishedFactorsTest, ::testing::ValuesIn(kPatients), patientName);

TEST_P(FinishedFactorsTest, ThePatientIsAssembledOnItsLayerWithMirroredPairs) {
    open(GetParam().scene());
    auto* f = screenOf<FinishedScreen>();
    ASSERT_NE(f, nullptr);
    // 1280 / 1024 = 1.25, 600 / 768 = 0.78125 and their mean 1.015625 all differ, so a part scaled
    // by the wrong one is caught. All three are exact in binary, which allows the plain EXPECT_EQ
    // on scales.
    const float fx = 1.25f, fy = 0.78125f, s = (fx + fy) / 2.f;

    ASSERT_GE(f->getChildren().size(), 2u);
    EXPECT_EQ(f->getChildren()[0], f->background_sprite);
    EXPECT_EQ(f->getChildren()[1], f->patient_layer);
    EXPECT_EQ(f->background_sprite->getPosition(), Vec2(640, 300));
    // The layer keeps scale 1 because its parts carry the factors themselves; a scaled layer would
    // apply them twice.
    EXPECT_EQ(f->patient_layer->getScaleX(), 1.f);

    // Pointers to whole arrays keep the length of two, which the inner range-for needs; plain
    // Sprite** would lose it.
    Sprite* const(*pairs[])[2] = {&f->ear_sprites,     &f->eye_white_sprites, &f->eye_ball_sprites,
                                  &f->eye_out_sprites, &f->eyebrow_sprites,   &f->eye_blink_sprites};
    for (Sprite* const(*pair)[2] : pairs) {
        EXPECT_TRUE((*pair)[0]->isFlipX());
        EXPECT_FALSE((*pair)[1]->isFlipX());
        EXPECT_EQ(pictureOf((*pair)[0]), pictureOf((*pair)[1]));
        for (Sprite* part : *pair) EXPECT_EQ(part->getParent(), f->patient_layer);
    }
    for (Sprite* part : {f->body_sprite, f->face_sprite, f->hair_sprite, f->nose_sprite, f->mouth_sprite}) {
        EXPECT_EQ(part->getParent(), f->patient_layer);
        EXPECT_EQ(part->getScaleX(), fx);
        EXPECT_EQ(part->getScaleY(), fy);
    }
    // The eyeballs take the mean on both axes and so keep their proportions where the other parts
    // are stretched.
    for (Sprite* ball : f->eye_ball_sprites) {
        EXPECT_FLOAT_EQ(ball->getScaleX(), s);
        EXPECT_FLOAT_EQ(ball->getScaleY(), s);
    }
    EXPECT_EQ(f->ear_sprites[1]->getScaleX(), fx);

    // The play area: one ring shown, three waiting at nothing; hands off the edges.
    EXPECT_EQ(f->ring1_sprite->getScaleX(), fx);
    for (Sprite* ring : {f->ring2_sprite, f->ring3_sprite, f->ring4_sprite}) EXPECT_EQ(ring->getScaleX(), 0.f);
    EXPECT_EQ(f->hand1_sprite->getAnchorPoint(), Vec2(1.0f, 0.5f));
    EXPECT_EQ(f->hand3_sprite->getAnchorPoint(), Vec2(-1.0f, 0.5f));
    // 1500 * 1.25 = 1875, well beyond the window's width of 1280; hand3 waits as far out on the
    // other side.
    EXPECT_EQ(f->hand1_sprite->getPosition(), Vec2(1500 * fx, 496 * fy));
    EXPECT_EQ(f->hand3_sprite->getPosition(), Vec2(-1500 * fx, 240 * fy));
    EXPECT_EQ(f->home_sprite->getPosition(), Vec2(110 * fx, 625 * fy));

    tap(Vec2(655 * fx, 188 * fy));
    rt.advance(1.25);
    EXPECT_EQ(f->hand2_sprite->getPosition(), Vec2(1030 * fx, 171 * fy));
    // Half the mean factor, 0.5078125 here and 0.5 in the tests above, whereas ring1 starts out at
    // fx.
    EXPECT_FLOAT_EQ(f->ring2_sprite->getScaleX(), (fx + fy) / 4.f);
    const auto burst = systems(f, FinishedScreen::kStars);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ(burst[0]->getPosition(), Vec2(160 * fx, 240 * fy));
    EXPECT_EQ(burst[0]->getScaleX(), fx);
    EXPECT_EQ(burst[0]->getScaleY(), fy);
}

}  // namespace
}  // namespace tongue_test
