#pragma once
// The finished screen, one implementation for both patients. The twin screens
// `Normal_View_Done` (girl) and `Normal_View_Done_Boy` (boy) are thin classes over
// FinishedScreen, each handing it its row of the patient table below.
//
// The happy patient, assembled from parts on `patient_layer` (pairs with the
// left one mirrored), blinks, smiles and hops in; rings turn and hands rock on
// the play area. Tapping the outstretched hand is the reward: the patient hops
// on, the clap loops, three hands bounce in and stars burst. The home picture
// and the back key silence everything and leave.

#include <string>
#include <vector>

#include "ScreenCommon.h"
#include "ScreenFlow.h"
#include "ScreenState.h"
#include "base/geometry.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace finished {

// One patient part: its picture and design point.
struct Part {
    const char* picture;
    sprout::Vec2 at;
};
// A pair of parts with one picture; index 0 is mirrored.
struct Pair {
    const char* picture;
    sprout::Vec2 flippedAt;
    sprout::Vec2 at;
};
// An endless frame animation: the frames, each shown `delay` seconds, then a pause.
struct Loop {
    std::vector<std::string> frames;  // empty: the part stays still
    float delay;
    float pause;
};

// The groups of fields as the classes declare them; the two patients declare
// the same fields in a different order.
enum class FieldGroup {
    Common,     // touch_location, win_size, x_factor, y_factor
    PlayArea,   // background_sprite, giveme_hand, the hands, the rings
    Patient,    // patient_layer and every patient part
    Home,       // home_sprite
};

// Everything in which the girl's finished screen and the boy's differ.
struct FinishedPatient {
    flow::ScreenId id;  // the screen class (its name in the state dump and the flow)
    Part body, face, hair;
    Pair ears, eyeWhites, eyeBalls, eyeOuts;
    Part nose;
    Pair eyebrows, eyeBlinks;
    Part mouth;
    Loop eyebrowLoop, blinkLoop, mouthLoop;
    bool givemeHop;           // the outstretched hand hops in on arrival
    const char* rewardLog;    // the log line of the reward
    FieldGroup fieldOrder[4];
};

const FinishedPatient& girl();
const FinishedPatient& boy();

// The fields by group, each list in declaration order: they are the members and
// the state dump (which gives the groups in the patient's order).
using TwoSprites = Nodes<sprout::Sprite, 2>;
#define FINISHED_COMMON_FIELDS(F, C) \
    SCREEN_TOUCH_FIELDS(F, C)        \
    SCREEN_FACTOR_FIELDS(F, C)
#define FINISHED_PLAY_AREA_FIELDS(F, C)     \
    F(sprout::Sprite*, background_sprite)   \
    F(sprout::Sprite*, giveme_hand)         \
    F(sprout::Sprite*, hand1_sprite)        \
    F(sprout::Sprite*, hand2_sprite)        \
    F(sprout::Sprite*, hand3_sprite)        \
    F(sprout::Sprite*, ring1_sprite)        \
    F(sprout::Sprite*, ring2_sprite)        \
    F(sprout::Sprite*, ring3_sprite)        \
    F(sprout::Sprite*, ring4_sprite)
#define FINISHED_PATIENT_FIELDS(F, C)   \
    F(sprout::Layer*, patient_layer)    \
    F(sprout::Sprite*, body_sprite)     \
    F(sprout::Sprite*, face_sprite)     \
    F(sprout::Sprite*, hair_sprite)     \
    F(TwoSprites, eye_out_sprites)      \
    F(TwoSprites, eye_white_sprites)    \
    F(sprout::Sprite*, nose_sprite)     \
    F(TwoSprites, ear_sprites)          \
    F(TwoSprites, eyebrow_sprites)      \
    F(TwoSprites, eye_ball_sprites)     \
    F(TwoSprites, eye_blink_sprites)    \
    F(sprout::Sprite*, mouth_sprite)
#define FINISHED_HOME_FIELDS(F, C) F(sprout::Sprite*, home_sprite)

class FinishedScreen : public sprout::Layer, public DescribedScreen {
public:
    using Patient = FinishedPatient;

    static constexpr const char* kClap = "clap123.m4a";
    static constexpr const char* kStars = "white_star_done.plist";

    explicit FinishedScreen(const FinishedPatient& patient);

    // The creation routine: false only when the base layer cannot start.
    bool init() override;

    // ---- DescribedScreen ----
    const char* screenClass() const override { return flow::nameOf(patient_.id); }
    void describe(ScreenState& out) const override;

    // ---- touch and keys ----
    void onTouchesBegan(const sprout::TouchSet& touches) override;
    void onTouchesMoved(const sprout::TouchSet& touches) override;
    void onTouchesEnded(const sprout::TouchSet& touches) override;
    void onBackKey() override;

    void HomeAction();

    const FinishedPatient& patient() const { return patient_; }

    // ---- the fields ----
    SCREEN_FIELDS(FINISHED_COMMON_FIELDS)
    SCREEN_FIELDS(FINISHED_PLAY_AREA_FIELDS)
    SCREEN_FIELDS(FINISHED_PATIENT_FIELDS)
    SCREEN_FIELDS(FINISHED_HOME_FIELDS)

private:
    float s() const { return (x_factor + y_factor) / 2.f; }
    sprout::Vec2 at(float x, float y) const { return sprout::Vec2(x_factor * x, y_factor * y); }
    sprout::Vec2 at(sprout::Vec2 p) const { return at(p.x, p.y); }

    void buildPatient();
    void buildPlayArea();
    sprout::Sprite* addPart(const Part& part, bool uniformScale = false);
    void addPair(const Pair& pair, sprout::Sprite* (&sprites)[2], bool uniformScale = false);
    sprout::Sprite* addRing(sprout::Vec2 at, bool shown);
    sprout::Sprite* addHand(const char* picture, sprout::Vec2 at, sprout::Vec2 anchor, float rock);
    void reward();
    void storeTouch(const sprout::TouchSet& touches);
    void describeGroup(FieldGroup group, ScreenState& out) const;

    const FinishedPatient& patient_;
};

}  // namespace finished
