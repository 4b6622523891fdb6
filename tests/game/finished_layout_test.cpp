// The finished screen as it is created, row by row, for both patients, on a
// window that is not 1024 x 768: every patient part and play-area node with its
// picture, place, scale, mirroring and drawing order, the endless face
// animations frame by frame, and the screen factories.
#include <cmath>
#include <string>
#include <vector>

#include "Normal_View_Done.h"
#include "Normal_View_Done_Boy.h"
#include "base/ref.h"
#include "tongue_fixture.h"

using namespace sprout;
using finished::FinishedScreen;

namespace tongue_test {
namespace {

// The window is 1280 x 600 and the design 1024 x 768, so x is scaled by 1280 / 1024 = 1.25 and y
// by 600 / 768 = 0.78125. kS is their mean, 1.015625.
constexpr float kFx = 1.25f, kFy = 0.78125f, kS = (kFx + kFy) / 2.f;

// A picture and its place in design coordinates; the tests multiply `at` by kFx and kFy before
// comparing.
struct Part {
    const char* picture;
    Vec2 at;
};
// An endless frame animation: each frame shown `delay` seconds, then a pause.
struct Loop {
    // One cycle lasts frames.size() * delay + pause, and the last frame stays up during the pause.
    // The girl's eyebrows take 4 * 0.3 + 3 = 4.2 s.
    std::vector<const char*> frames;  // empty: not animated
    float delay;
    float pause;
};

// One patient's values, as the layout and its boy-screen table give them.
struct Patient {
    const char* name;
    // Plain function pointers, so a row can name a static method or a lambda without captures. The
    // lambdas cast to FinishedScreen* to give both patients one type.
    Scene* (*scene)();
    FinishedScreen* (*create)();
    const char* className;
    // The suffix is the index in the screen's sprite array, not a side of the face. White 0 and
    // eyeball 0 lie on opposite eyes: for the girl white0 is at x 568 and ball0 at 449, the place
    // of white1.
    Part body, ear0, ear1, face, hair, white0, white1, ball0, ball1, out0, out1, nose, brow0, brow1, blink0, blink1,
        mouth;
    Loop eyebrows, blink, mouthLoop;
};

// Filled by position, so the values must stay in the order of Patient's members. Most parts share
// the type Part, so two swapped rows would still compile and show up as failing places or
// pictures.
const Patient kPatients[] = {
    {"girl", &Normal_View_Done::scene, [] { return static_cast<FinishedScreen*>(Normal_View_Done::create()); },
     "Normal_View_Done",
     {"body_girl.png", {499, 147}},
     {"ear_girl.png", {368, 401}},
     {"ear_girl.png", {639, 401}},
     {"face_girl.png", {504, 460}},
     {"hair_girl.png", {485, 336}},
     {"girl_white_part.png", {568, 441}},
     {"girl_white_part.png", {449, 441}},
     {"girl_eye_ball.png", {449, 441}},
     {"girl_eye_ball.png", {568, 441}},
     {"girl_out_part.png", {569, 444}},
     {"girl_out_part.png", {446, 444}},
     {"nose_girl.png", {505, 392}},
     {"girl_eyebrow_happy_1.png", {574, 493}},
     {"girl_eyebrow_happy_1.png", {444, 493}},
     {"girl_eye_animation_1.png", {573, 443}},
     {"girl_eye_animation_1.png", {442, 443}},
     {"girl_happy_1.png", {507, 330}},
     {{"girl_eyebrow_happy_1.png", "girl_eyebrow_happy_2.png", "girl_eyebrow_happy_3.png", "girl_eyebrow_happy_4.png"},
      0.3f,
      3.f},
     {{"girl_eye_animation_1.png", "girl_eye_animation_2.png", "girl_eye_animation_3.png", "girl_eye_animation_4.png",
       "girl_eye_animation_1.png"},
      0.2f,
      3.f},
     {{"girl_happy_1.png", "girl_happy_2.png", "girl_happy_3.png", "girl_happy_4.png"}, 0.3f, 3.f}},
    {"boy", &Normal_View_Done_Boy::scene, [] { return static_cast<FinishedScreen*>(Normal_View_Done_Boy::create()); },
     "Normal_View_Done_Boy",
     {"normal_body_boy.png", {508, 185}},
     {"ear_boy.png", {357, 425}},
     {"ear_boy.png", {678, 425}},
     {"normal_face_boy.png", {517, 486}},
     {"normal_hair_boy.png", {517, 604}},
     {"boy_white_part.png", {604, 475}},
     {"boy_white_part.png", {440, 475}},
     {"boy_eye_ball.png", {440, 476}},
     {"boy_eye_ball.png", {604, 476}},
     {"boy_eye_out_part.png", {601, 483}},
     {"boy_eye_out_part.png", {441, 483}},
     {"normal_nose_boy.png", {522, 408}},
     {"boy_happy_1_eyebrow.png", {601, 545}},
     {"boy_happy_1_eyebrow.png", {441, 545}},
     {"left_boy_eye_animation_1.png", {603, 473}},
     {"left_boy_eye_animation_1.png", {440, 473}},
     {"boy_1_happy_1.png", {524, 342}},
     {{}, 0.f, 0.f},
     {{"left_boy_eye_animation_1.png", "left_boy_eye_animation_2.png", "left_boy_eye_animation_3.png",
       "left_boy_eye_animation_4.png", "left_boy_eye_animation_1.png"},
      0.2f,
      3.f},
     {{"boy_1_happy_1.png", "boy_1_happy_2.png", "boy_1_happy_3.png", "boy_1_happy_4.png"}, 0.2f, 3.f}},
};

// GoogleTest finds this by argument lookup and prints "girl" or "boy" in its messages instead of
// the bytes of the struct.
void PrintTo(const Patient& p, std::ostream* os) { *os << p.name; }
// The result becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores.
std::string patientName(const ::testing::TestParamInfo<Patient>& info) { return info.param.name; }

// The picture `t` seconds into a loop, or null within `margin` of a change.
const char* pictureAt(const Loop& loop, float t, float margin) {
    // Needs a loop with at least one frame: without frames or pause the cycle is 0 and the phase
    // is not a number. The test below leaves the boy's empty eyebrow loop out.
    const float shown = static_cast<float>(loop.frames.size()) * loop.delay;
    const float cycle = shown + loop.pause;
    const float phase = std::fmod(t, cycle);
    // In the pause the last frame holds. With the blink loop, 5 * 0.2 = 1 s shown and a 4 s cycle,
    // t = 6.5 gives phase 2.5 and so the last picture. Both ends of the pause fall within the
    // margin and give null.
    if (phase >= shown) return phase - shown < margin || cycle - phase < margin ? nullptr : loop.frames.back();
    const float k = std::floor(phase / loop.delay);
    const float into = phase - k * loop.delay;
    // With the same loop t = 4.5 gives phase 0.5, k = 2 and 0.1 s into the third picture. This
    // return also covers rounding: if phase / delay rounds up to the next whole number, `into` is
    // about zero and k is never used as an index.
    if (into < margin || loop.delay - into < margin) return nullptr;
    return loop.frames[static_cast<std::size_t>(k)];
}

class FinishedLayoutTest : public GameTest, public ::testing::WithParamInterface<Patient> {
protected:
    FinishedLayoutTest() : GameTest(options(1280.f, 600.f)) {}
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base SetUp ends that function but not this one, so it has to be
        // asked for before a scene is opened.
        if (HasFatalFailure()) return;
        open(GetParam().scene());
        f = screenOf<FinishedScreen>();
        ASSERT_NE(f, nullptr);
        // The expected places and scales below are computed from kFx and kFy. If the screen used
        // other factors, each test would fail in many rows, so it stops here with one clear
        // message.
        ASSERT_FLOAT_EQ(f->x_factor, kFx);
        ASSERT_FLOAT_EQ(f->y_factor, kFy);
    }
    // Set once the scene is open; the tests reach the sprites through it.
    FinishedScreen* f = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Patients, FinishedLayoutTest, ::testing::ValuesIn(kPatients), patientName);

TEST_P(FinishedLayoutTest, ThePatientIsAssembledPartByPartInTheLayoutsOrder) {
    const Patient& p = GetParam();
    struct Row {
        const char* name;
        const Sprite* sprite;
        Part part;
        bool flipped;
        bool uniform;  // scaled s instead of fx, fy
    };
    // The row order is the expected drawing order, from the body at the back to the mouth in
    // front. In each pair sprite 0 is the mirrored one, as both share one picture.
    const Row rows[] = {
        {"body_sprite", f->body_sprite, p.body, false, false},
        {"ear_sprites[0]", f->ear_sprites[0], p.ear0, true, false},
        {"ear_sprites[1]", f->ear_sprites[1], p.ear1, false, false},
        {"face_sprite", f->face_sprite, p.face, false, false},
        {"hair_sprite", f->hair_sprite, p.hair, false, false},
        {"eye_white_sprites[0]", f->eye_white_sprites[0], p.white0, true, false},
        {"eye_white_sprites[1]", f->eye_white_sprites[1], p.white1, false, false},
        {"eye_ball_sprites[0]", f->eye_ball_sprites[0], p.ball0, true, true},
        {"eye_ball_sprites[1]", f->eye_ball_sprites[1], p.ball1, false, true},
        {"eye_out_sprites[0]", f->eye_out_sprites[0], p.out0, true, false},
        {"eye_out_sprites[1]", f->eye_out_sprites[1], p.out1, false, false},
        {"nose_sprite", f->nose_sprite, p.nose, false, false},
        {"eyebrow_sprites[0]", f->eyebrow_sprites[0], p.brow0, true, false},
        {"eyebrow_sprites[1]", f->eyebrow_sprites[1], p.brow1, false, false},
        {"eye_blink_sprites[0]", f->eye_blink_sprites[0], p.blink0, true, false},
        {"eye_blink_sprites[1]", f->eye_blink_sprites[1], p.blink1, false, false},
        {"mouth_sprite", f->mouth_sprite, p.mouth, false, false},
    };
    const auto& parts = f->patient_layer->getChildren();
    // Fatal, because the loop indexes `parts` by row and would run past the end of a shorter list.
    ASSERT_EQ(parts.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.sprite, nullptr);
        // Children of one z-order keep the order they were added in.
        EXPECT_EQ(parts[i], r.sprite);
        EXPECT_EQ(r.sprite->getZOrder(), 0);
        EXPECT_EQ(pictureOf(r.sprite), r.part.picture);
        // The girl's nose at (505, 392) belongs at (631.25, 306.25) in this window.
        EXPECT_EQ(r.sprite->getPosition(), Vec2(r.part.at.x * kFx, r.part.at.y * kFy));
        // The eyeballs take kS on both axes and so keep their proportions, while the other parts
        // are stretched by 1.25 across and 0.78125 down.
        EXPECT_FLOAT_EQ(r.sprite->getScaleX(), r.uniform ? kS : kFx);
        EXPECT_FLOAT_EQ(r.sprite->getScaleY(), r.uniform ? kS : kFy);
        EXPECT_EQ(r.sprite->isFlipX(), r.flipped);
        EXPECT_FALSE(r.sprite->isFlipY());
    }
}

TEST_P(FinishedLayoutTest, ThePlayAreaFollowsThePatientInTheLayoutsOrder) {
    // The values index the `want` table in the loop below, so both must keep the same order.
    enum Scale { FxFy, One, Zero };
    struct Row {
        const char* name;
        const Node* node;
        const char* picture;  // null: not a sprite
        Vec2 at;              // a design point, or a window point where `window` is set
        bool window;
        Scale scale;
        Vec2 anchor;
    };
    const Vec2 centre(0.5f, 0.5f);
    // The background sits at the window's centre, 1280 / 2 and 600 / 2, and is not scaled from the
    // design. Rings 2 to 4 start at scale zero. The hands start outside the window: x 1500 becomes
    // 1875, beyond the right edge at 1280, and -1500 becomes -1875.
    const Row rows[] = {
        {"background_sprite", f->background_sprite, "normal_view_bg.png", {640, 300}, true, FxFy, centre},
        {"patient_layer", f->patient_layer, nullptr, {0, 0}, true, One, f->patient_layer->getAnchorPoint()},
        {"ring1_sprite", f->ring1_sprite, "playarea_round.png", {845, 125}, false, FxFy, centre},
        {"giveme_hand", f->giveme_hand, "playarea_giveme_hand.png", {655, 188}, false, FxFy, centre},
        {"ring2_sprite", f->ring2_sprite, "playarea_round.png", {869, 477}, false, Zero, centre},
        {"hand1_sprite", f->hand1_sprite, "playarea_hand_1.png", {1500, 496}, false, FxFy, {1.0f, 0.5f}},
        {"ring3_sprite", f->ring3_sprite, "playarea_round.png", {889, 166}, false, Zero, centre},
        {"hand2_sprite", f->hand2_sprite, "playarea_hand_2.png", {1500, 171}, false, FxFy, {1.0f, 0.5f}},
        {"ring4_sprite", f->ring4_sprite, "playarea_round.png", {145, 230}, false, Zero, centre},
        {"hand3_sprite", f->hand3_sprite, "playarea_hand_3.png", {-1500, 240}, false, FxFy, {-1.0f, 0.5f}},
        {"home_sprite", f->home_sprite, "HOME.png", {110, 625}, false, FxFy, centre},
    };
    const auto& children = f->getChildren();
    ASSERT_EQ(children.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(children[i], r.node);
        EXPECT_EQ(r.node->getZOrder(), 0);
        // The patient layer has no picture; its own children are covered by the test above.
        if (r.picture) {
            EXPECT_EQ(pictureOf(dynamic_cast<const Sprite*>(r.node)), r.picture);
        }
        // The hop of the patient layer is at its start: still at (0, 0).
        EXPECT_LT(r.node->getPosition().distance(r.window ? r.at : Vec2(r.at.x * kFx, r.at.y * kFy)), 0.05f);
        const float want[][2] = {{kFx, kFy}, {1.f, 1.f}, {0.f, 0.f}};
        EXPECT_FLOAT_EQ(r.node->getScaleX(), want[r.scale][0]);
        EXPECT_FLOAT_EQ(r.node->getScaleY(), want[r.scale][1]);
        EXPECT_EQ(r.node->getAnchorPoint(), r.anchor);
        // This holds for the rings at scale zero too: they are kept out of sight by their scale,
        // not by the visible flag.
        EXPECT_TRUE(r.node->isVisible());
    }
}

TEST_P(FinishedLayoutTest, TheFaceAnimatesFrameByFrameForEver) {
    const Patient& p = GetParam();
    struct Watched {
        const char* name;
        const Sprite* sprite;
        const Loop& loop;
    };
    // Both eyes are held to one loop, so they have to blink together; the same goes for the
    // eyebrows when they move.
    std::vector<Watched> watched = {{"eye_blink_sprites[0]", f->eye_blink_sprites[0], p.blink},
                                    {"eye_blink_sprites[1]", f->eye_blink_sprites[1], p.blink},
                                    {"mouth_sprite", f->mouth_sprite, p.mouthLoop}};
    if (!p.eyebrows.frames.empty()) {
        watched.push_back({"eyebrow_sprites[0]", f->eyebrow_sprites[0], p.eyebrows});
        watched.push_back({"eyebrow_sprites[1]", f->eyebrow_sprites[1], p.eyebrows});
    } else {
        // Eyebrows that do not move have nothing running on them.
        for (const Sprite* brow : f->eyebrow_sprites) EXPECT_EQ(brow->numberOfRunningActions(), 0);
    }
    // Where a loop starts within a frame of its action is the engine's
    // business: pictures within two frames of a change are not judged.
    const float margin = 2.f * HeadlessRuntime::kFrame + 1e-3f;
    std::vector<int> judged(watched.size(), 0);
    // The boy's eyebrows have no loop to compare with, so their first picture is kept and must
    // still be there at each later frame.
    const std::string brow = pictureOf(f->eyebrow_sprites[0]);
    // Two whole cycles of the longest loop.
    for (int frame = 1; frame * HeadlessRuntime::kFrame < 8.6f; ++frame) {
        const float t = static_cast<float>(frame) * HeadlessRuntime::kFrame;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            const char* want = pictureAt(watched[i].loop, t, margin);
            if (!want) continue;
            ++judged[i];
            // Fatal, so a loop that has drifted stops at its first wrong picture instead of
            // failing again on each later frame.
            ASSERT_EQ(pictureOf(watched[i].sprite), want) << watched[i].name << " at " << t << " s";
        }
        if (p.eyebrows.frames.empty()) {
            ASSERT_EQ(pictureOf(f->eyebrow_sprites[0]), brow);
        }
        rt.step();
    }
    for (std::size_t i = 0; i < watched.size(); ++i)
        EXPECT_GE(judged[i], 4 * static_cast<int>(watched[i].loop.frames.size())) << watched[i].name;
}

TEST_P(FinishedLayoutTest, TheFactoriesMakeAFreshScreenAndASceneHoldingOne) {
    // SetUp has already opened a screen of this class. create() has to give another one that is
    // complete, with its body picture in place, and not yet attached to a parent.
    RefPtr<FinishedScreen> made(GetParam().create());
    ASSERT_TRUE(made);
    EXPECT_EQ(std::string(made->screenClass()), GetParam().className);
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_EQ(pictureOf(made->body_sprite), GetParam().body.picture);

    Scene* scene = GetParam().scene();
    // Fatal, so that the screen is looked up in a scene known to have exactly one child.
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(std::string(describedScreenOf(scene)->screenClass()), GetParam().className);
    rt.step();
}

}  // namespace
}  // namespace tongue_test
