/*
 * Builds and runs the finished screen of whichever patient row it is constructed with. init works
 * out the two scale factors first, because the positions and scales set afterwards derive from
 * them, then adds the background, the patient parts on a layer of their own and the play area. A
 * press is stored and tested against the home picture, which leaves through the flow, and the
 * outstretched hand, which starts the reward. The row also decides the order in which describe
 * writes the fields.
 */
#include "FinishedScreen.h"

#include "ScreenCommon.h"
#include "actions/action.h"
#include "audio/audio_engine.h"
#include "base/log.h"
#include "demoClass.h"
#include "director/director.h"
#include "render/particle_system.h"

using namespace sprout;

namespace finished {

// ---- the patient table ----

const FinishedPatient& girl() {
    // In a pair the first point belongs to the mirrored sprite, and that is not the same side
    // everywhere: the mirrored ear is at x 368, left of the plain one at 639, while the mirrored
    // eye white is at 568, right of the plain one at 449.
    static const FinishedPatient p{
        flow::ScreenId::Normal_View_Done,
        {"body_girl.png", {499, 147}},
        {"face_girl.png", {504, 460}},
        {"hair_girl.png", {485, 336}},
        {"ear_girl.png", {368, 401}, {639, 401}},
        {"girl_white_part.png", {568, 441}, {449, 441}},
        {"girl_eye_ball.png", {449, 441}, {568, 441}},
        {"girl_out_part.png", {569, 444}, {446, 444}},
        {"nose_girl.png", {505, 392}},
        {"girl_eyebrow_happy_1.png", {574, 493}, {444, 493}},
        {"girl_eye_animation_1.png", {573, 443}, {442, 443}},
        {"girl_happy_1.png", {507, 330}},
        {{"girl_eyebrow_happy_1.png", "girl_eyebrow_happy_2.png", "girl_eyebrow_happy_3.png",
          "girl_eyebrow_happy_4.png"},
         0.3f, 3.0f},
        {{"girl_eye_animation_1.png", "girl_eye_animation_2.png", "girl_eye_animation_3.png",
          "girl_eye_animation_4.png", "girl_eye_animation_1.png"},
         0.2f, 3.0f},
        {{"girl_happy_1.png", "girl_happy_2.png", "girl_happy_3.png", "girl_happy_4.png"}, 0.3f, 3.0f},
        false,
        "samosaaaaa....",
        {FieldGroup::Common, FieldGroup::PlayArea, FieldGroup::Patient, FieldGroup::Home},
    };
    return p;
}

const FinishedPatient& boy() {
    // The empty eyebrow loop keeps this patient's eyebrows still and the true flag makes the
    // outstretched hand hop on arrival; the girl's row has both the other way round.
    static const FinishedPatient p{
        flow::ScreenId::Normal_View_Done_Boy,
        {"normal_body_boy.png", {508, 185}},
        {"normal_face_boy.png", {517, 486}},
        {"normal_hair_boy.png", {517, 604}},
        {"ear_boy.png", {357, 425}, {678, 425}},
        {"boy_white_part.png", {604, 475}, {440, 475}},
        {"boy_eye_ball.png", {440, 476}, {604, 476}},
        {"boy_eye_out_part.png", {601, 483}, {441, 483}},
        {"normal_nose_boy.png", {522, 408}},
        {"boy_happy_1_eyebrow.png", {601, 545}, {441, 545}},
        {"left_boy_eye_animation_1.png", {603, 473}, {440, 473}},
        {"boy_1_happy_1.png", {524, 342}},
        {{}, 0.f, 0.f},
        {{"left_boy_eye_animation_1.png", "left_boy_eye_animation_2.png", "left_boy_eye_animation_3.png",
          "left_boy_eye_animation_4.png", "left_boy_eye_animation_1.png"},
         0.2f, 3.0f},
        {{"boy_1_happy_1.png", "boy_1_happy_2.png", "boy_1_happy_3.png", "boy_1_happy_4.png"}, 0.2f, 3.0f},
        true,
        "Dabeli....",
        {FieldGroup::Patient, FieldGroup::PlayArea, FieldGroup::Home, FieldGroup::Common},
    };
    return p;
}

namespace {

// One round lasts the frame count times the delay, plus the pause: the girl's eyebrows take 4 x
// 0.3 + 3 = 4.2 seconds and her five-frame blink 5 x 0.2 + 3 = 4 seconds.
RepeatForever* loopOf(const Loop& loop) {
    return RepeatForever::create(
        Sequence::create(Animate::create(Animation::create(loop.frames, loop.delay)), DelayTime::create(loop.pause)));
}

// Starts an animation on the second part of a pair, then on the mirrored first.
void runOnPair(const Loop& loop, Sprite* (&sprites)[2]) {
    // A pair without frames keeps its starting picture. Otherwise each sprite gets an action
    // object of its own, with equal timing, so both sides move together.
    if (loop.frames.empty()) return;
    sprites[1]->runAction(loopOf(loop));
    sprites[0]->runAction(loopOf(loop));
}

// Where the three hands come to rest after the reward.
constexpr Vec2 kHand1In{1040, 498};
// Rest points are design coordinates that at() scales later. Hands 1 and 2 are anchored at their
// right edge, so x 1040 and 1030 put that edge just past the 1024-wide design.
constexpr Vec2 kHand2In{1030, 171};
// This hand's anchor x is -1, one picture width to the left of the picture, so its left edge rests
// at -245 plus the width on screen: a picture 245 wide would start exactly at 0.
constexpr Vec2 kHand3In{-245, 306};

}  // namespace

// Keeps a reference, not a copy, so the row must outlive the screen; the function-local statics
// behind girl() and boy() do.
FinishedScreen::FinishedScreen(const FinishedPatient& patient) : patient_(patient) {}

bool FinishedScreen::init() {
    if (!Layer::init()) return false;
    demoClass::QEVPromotion_ShowMoreButton();
    setKeypadEnabled(true);
    setTouchEnabled(true);
    win_size = Director::instance().getWinSize();
    const screen::Factors f = screen::factorsFor(win_size);
    x_factor = f.fx;
    y_factor = f.fy;

    background_sprite = Sprite::create("normal_view_bg.png");
    background_sprite->setPosition(win_size.width / 2.f, win_size.height / 2.f);
    background_sprite->setScale(x_factor, y_factor);
    addChild(background_sprite, 0);

    buildPatient();
    buildPlayArea();

    // Told to the host last, when the whole screen stands. If the base layer fails, init has
    // returned before either host call.
    demoClass::QEVPromotion_ShowHomeScreenPopup(false);
    return true;
}

// Positions use the separate x and y factors. With uniformScale the size uses their mean, so the
// picture keeps its proportions: factors 1.5 and 1.0 give 1.25 both ways.
Sprite* FinishedScreen::addPart(const Part& part, bool uniformScale) {
    Sprite* sprite = Sprite::create(part.picture);
    sprite->setPosition(at(part.at));
    if (uniformScale) sprite->setScale(s());
    else sprite->setScale(x_factor, y_factor);
    patient_layer->addChild(sprite, 0);
    return sprite;
}

// Fills the caller's array through the reference, so runOnPair may be given that array only after
// this call.
void FinishedScreen::addPair(const Pair& pair, Sprite* (&sprites)[2], bool uniformScale) {
    sprites[0] = addPart(Part{pair.picture, pair.flippedAt}, uniformScale);
    sprites[0]->setFlipX(true);
    sprites[1] = addPart(Part{pair.picture, pair.at}, uniformScale);
}

// The parts hang on patient_layer, so a hop of that one layer moves the whole figure while the
// blink, eyebrow and mouth loops go on running on their own sprites.
void FinishedScreen::buildPatient() {
    const FinishedPatient& p = patient_;
    patient_layer = Layer::create();
    patient_layer->setPosition(0.f, 0.f);
    patient_layer->setScale(1.f);
    addChild(patient_layer, 0);

    body_sprite = addPart(p.body);
    addPair(p.ears, ear_sprites);
    face_sprite = addPart(p.face);
    hair_sprite = addPart(p.hair);
    addPair(p.eyeWhites, eye_white_sprites);
    addPair(p.eyeBalls, eye_ball_sprites, true);
    addPair(p.eyeOuts, eye_out_sprites);
    nose_sprite = addPart(p.nose);
    addPair(p.eyebrows, eyebrow_sprites);
    runOnPair(p.eyebrowLoop, eyebrow_sprites);
    addPair(p.eyeBlinks, eye_blink_sprites);
    runOnPair(p.blinkLoop, eye_blink_sprites);
    mouth_sprite = addPart(p.mouth);
    // Unlike runOnPair, this does not test for an empty loop. Both rows give the mouth four
    // frames, and a new row has to do so too.
    mouth_sprite->runAction(loopOf(p.mouthLoop));

    // The patient hops in.
    patient_layer->stopAllActions();
    // A jump by (0, 0) ends where it began: two hops of height 5 within one second.
    patient_layer->runAction(JumpBy::create(1.0f, Vec2(0.f, 0.f), 5.f, 2));
}

// A ring that is not shown starts at scale 0 and already turns unseen until reward() grows it. At
// 10 degrees a second a full turn takes 36 seconds.
Sprite* FinishedScreen::addRing(Vec2 design, bool shown) {
    Sprite* ring = Sprite::create("playarea_round.png");
    ring->setPosition(at(design));
    if (shown) ring->setScale(x_factor, y_factor);
    else ring->setScale(0.f);
    addChild(ring, 0);
    ring->runAction(RepeatForever::create(RotateBy::create(1.0f, 10.f)));
    return ring;
}

// The two opposite rotations cancel out, so the hand is back at its starting angle every two
// seconds and does not drift. The sign of rock picks the first direction: 5 for hand 1, -5 for
// hand 2.
Sprite* FinishedScreen::addHand(const char* picture, Vec2 design, Vec2 anchor, float rock) {
    Sprite* hand = Sprite::create(picture);
    hand->setPosition(at(design));
    hand->setScale(x_factor, y_factor);
    hand->setAnchorPoint(anchor);
    addChild(hand, 0);
    hand->runAction(RepeatForever::create(Sequence::create(RotateBy::create(1.0f, rock), RotateBy::create(1.0f, -rock))));
    return hand;
}

void FinishedScreen::buildPlayArea() {
    // The one ring visible from the start; reward() shrinks it together with the outstretched
    // hand.
    ring1_sprite = addRing({845, 125}, true);

    giveme_hand = Sprite::create("playarea_giveme_hand.png");
    giveme_hand->setPosition(at(655, 188));
    giveme_hand->setScale(x_factor, y_factor);
    addChild(giveme_hand, 0);
    if (patient_.givemeHop) {
        giveme_hand->stopAllActions();
        giveme_hand->runAction(JumpBy::create(1.0f, Vec2(0.f, 0.f), 10.f, 2));
    }

    ring2_sprite = addRing({869, 477}, false);
    // The three clapping hands wait off the edges until the reward.
    hand1_sprite = addHand("playarea_hand_1.png", {1500, 496}, {1.0f, 0.5f}, 5.f);
    ring3_sprite = addRing({889, 166}, false);
    hand2_sprite = addHand("playarea_hand_2.png", {1500, 171}, {1.0f, 0.5f}, -5.f);
    ring4_sprite = addRing({145, 230}, false);
    hand3_sprite = addHand("playarea_hand_3.png", {-1500, 240}, {-1.0f, 0.5f}, 8.f);

    home_sprite = Sprite::create("HOME.png");
    home_sprite->setPosition(at(110, 625));
    home_sprite->setScale(x_factor, y_factor);
    addChild(home_sprite, 0);
}

// ---- touch and keys ----

void FinishedScreen::storeTouch(const TouchSet& touches) {
    // An empty set leaves the last known point in place.
    if (!touches.empty()) touch_location = screen::touchPoint(touches);
}

void FinishedScreen::onTouchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    storeTouch(touches);
    if (home_sprite->boundingBox().contains(touch_location)) {
        AudioEngine::instance().stopAllEffects();
        HomeAction();
    }
    // Until it has shrunk away the hand can be tapped again, and each tap
    // rewards again (with one more clap loop).
    if (giveme_hand->boundingBox().contains(touch_location)) reward();
}

void FinishedScreen::reward() {
    // Ends the arrival hop, or the endless one from an earlier tap, so that two jumps do not run
    // on the layer at once.
    patient_layer->stopAllActions();
    patient_layer->runAction(RepeatForever::create(JumpBy::create(3.0f, Vec2(0.f, 0.f), 2.f, 2)));
    log("%s", patient_.rewardLog);
    // The true makes the clap loop. It goes on until all effects are stopped, which is why both
    // the home picture and the back key do that before leaving.
    AudioEngine::instance().playEffect(kClap, true);

    giveme_hand->runAction(ScaleTo::create(0.5f, 0.f));
    ring1_sprite->runAction(ScaleTo::create(0.5f, 0.f));

    // A quarter of the sum is half the mean factor: 1.5 and 1.0 give 0.625, where s() gives 1.25.
    const float ringScale = (x_factor + y_factor) / 4.f;
    // The moves last 1.0, 1.2 and 1.1 seconds, so the hands arrive one after another. Their
    // targets are absolute, so a repeated reward leads to the same places.
    hand1_sprite->runAction(EaseBounceIn::create(MoveTo::create(1.0f, at(kHand1In))));
    ring2_sprite->runAction(ScaleTo::create(1.0f, ringScale));
    hand2_sprite->runAction(EaseBounceIn::create(MoveTo::create(1.2f, at(kHand2In))));
    ring3_sprite->runAction(ScaleTo::create(1.0f, ringScale));
    hand3_sprite->runAction(EaseBounceIn::create(MoveTo::create(1.1f, at(kHand3In))));
    ring4_sprite->runAction(ScaleTo::create(1.0f, ringScale));

    ParticleSystem* stars = ParticleSystem::create(kStars);
    stars->setPosition(at(160, 240));
    stars->setScale(x_factor, y_factor);
    // Order 100 puts the burst above the screen's other children, which are added at 0.
    addChild(stars, 100);
}

// Moves and releases only update the stored point; the screen reacts to the press alone.
void FinishedScreen::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }
void FinishedScreen::onTouchesEnded(const TouchSet& touches) { storeTouch(touches); }

void FinishedScreen::HomeAction() {
    screen::playButtonSound();
    // Cuts the button sound off at once, together with the clap.
    AudioEngine::instance().stopAllEffects();
    // The row's id tells the flow which twin is leaving, so the shared code needs no branch per
    // patient.
    flow::go(patient_.id, flow::Trigger::Home);
}

// Plays no button sound, and passes its own trigger so that the flow can tell it from the home
// picture.
void FinishedScreen::onBackKey() {
    AudioEngine::instance().stopAllEffects();
    flow::go(patient_.id, flow::Trigger::Back);
}

// ---- state ----

void FinishedScreen::describeGroup(FieldGroup group, ScreenState& out) const {
    // The lists also declare the members, so a field added to a list is dumped without a change
    // here. A new group needs a case here and room in fieldOrder, which holds four.
    switch (group) {
    case FieldGroup::Common: SCREEN_DUMP(FINISHED_COMMON_FIELDS); break;
    case FieldGroup::PlayArea: SCREEN_DUMP(FINISHED_PLAY_AREA_FIELDS); break;
    case FieldGroup::Patient: SCREEN_DUMP(FINISHED_PATIENT_FIELDS); break;
    case FieldGroup::Home: SCREEN_DUMP(FINISHED_HOME_FIELDS); break;
    }
}

void FinishedScreen::describe(ScreenState& out) const {
    // A row has to name each group once; a repeated one would be written twice and push another
    // out.
    for (FieldGroup group : patient_.fieldOrder) describeGroup(group, out);
}

}  // namespace finished
