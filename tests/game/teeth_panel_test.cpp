// Task 5: the pliers reach a black tooth, the tooth panel opens, a choice
// replaces the black tooth, and the panel closes.

#include "director/director.h"
#include "render/particle_system.h"
#include "teeth_fixture.h"

using namespace teeth_test;
using sprout::Sprite;

namespace {

template <class Case>
class TeethPanel : public TeethTest<Case> {
public:
    // A screen with the black teeth of `variant`, at task 5, pliers in hand.
    void openAtPliers(int variant) {
        this->open(seedWhere<Case>([variant](const Replay& r) { return r.blackTeeth == variant; }));
        this->goToTask(5);
        this->press(this->v->black_dent_tool->getPosition());
    }
    // The hit area of black tooth k (1..3).
    Sprite* area(int k) const {
        return k == 1 ? this->v->black_tooth1_probe : k == 2 ? this->v->black_tooth2_probe : this->v->black_tooth3_probe;
    }
    static Vec2 fingerFor(Vec2 p) { return p - Vec2(10, 110); }
    // The design point of thumbnail i.
    static Vec2 thumbnail(int i) {
        const Vec2 at[6] = {{412, 577}, {621, 578}, {415, 430}, {627, 431}, {418, 294}, {631, 295}};
        return at[i];
    }
    bool panelParked() const { return this->v->panel_background_menu->getPosition() == Vec2(10000, 10000); }
};
TYPED_TEST_SUITE(TeethPanel, Patients, PatientNames);

}  // namespace

TYPED_TEST(TeethPanel, ReachingABlackToothArmsThePanelAndTheWaitOpensIt) {
    using Case = TypeParam;
    this->openAtPliers(1);
    auto* v = this->v;
    // Beside the small hit area (but on the black tooth) nothing happens.
    this->slide(TeethPanel<Case>::fingerFor(this->area(1)->getPosition() + Vec2(0, 25 + Case::kProbeSide / 2)));
    EXPECT_EQ(v->black_dent_tool_active, 1);
    EXPECT_TRUE(this->panelParked());

    const Vec2 finger = TeethPanel<Case>::fingerFor(this->area(1)->getPosition());
    this->slide(finger);
    EXPECT_EQ(v->panel_background_menu->getPosition(), Vec2(512, 384));
    EXPECT_EQ(pictureOf(v->panel_background_item->getNormalImage()), "teeth_bgTrasparent.png");
    EXPECT_EQ(v->black_dent_tool_active, 0);
    EXPECT_EQ(v->replaced_tooth_number, Case::kBlackToothOver[0]);
    EXPECT_EQ(pictureOf(v->black_dent_tool_anim), "black_dent_remover_ani1.png");
    EXPECT_EQ(v->black_dent_tool_anim->getPosition(), finger);
    if constexpr (Case::kBoy) {
        EXPECT_EQ(v->pliers_locked, 1);
    }

    // The rest of this drag and its end do nothing: no release.
    this->slide(finger + Vec2(100, 0));
    this->lift(finger + Vec2(100, 0));
    this->step(30);
    EXPECT_EQ(v->black_dent_tool_anim->getPosition(), finger);
    EXPECT_EQ(v->hint_sprite->getPosition(), Vec2(139, 317));
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kOpenMouth);

    // New touches that begin on the transparent backdrop do not reach the screen.
    const Vec2 before = v->touch_location;
    this->tap(Vec2(300, 650));
    EXPECT_EQ(v->touch_location, before);

    // One second after reaching, the panel opens.
    this->step(28);
    EXPECT_EQ(pictureOf(v->panel_background_item->getNormalImage()), "teeth_bg.png");
    EXPECT_EQ(pictureOf(v->panel_background_item->getSelectedImage()), "teeth_bg.png");
    EXPECT_EQ(v->side_view_menu->getPosition(), Vec2(519, 445));
    EXPECT_EQ(v->panel_close_menu->getPosition(), Vec2(730, 620));
    EXPECT_FALSE(v->nav_menu->isEnabled());
    EXPECT_EQ(v->tool_probe->getPosition(), Vec2(10000, 10000));
    EXPECT_FALSE(v->isScheduled(&TeethPanel<Case>::Screen::wait));
    // The girl's pliers go back to the shelf now; the boy's when the panel closes.
    EXPECT_EQ(v->black_dent_tool->isVisible(), !Case::kBoy);
    EXPECT_EQ(v->black_dent_tool->getPosition(), Case::kBoy ? finger : Vec2(517, 135));
    // The choices grow in one after another.
    this->step(32);
    EXPECT_FLOAT_EQ(v->thumbnail_items[0]->getScaleX(), this->s());
    EXPECT_LT(v->thumbnail_items[5]->getScaleX(), this->s());
    this->step(12);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v->thumbnail_menus[i]->getPosition(), TeethPanel<Case>::thumbnail(i));
        EXPECT_FLOAT_EQ(v->thumbnail_items[i]->getScaleX(), this->s());
    }
    EXPECT_FLOAT_EQ(v->side_view_item->getScaleX(), this->s());
}

TYPED_TEST(TeethPanel, AChoiceReplacesTheBlackToothAndTheBackdropHoldsTouchesForASecond) {
    using Case = TypeParam;
    this->openAtPliers(0);
    auto* v = this->v;
    const Vec2 blackAt = v->black_teeth[0]->getPosition();
    this->slide(TeethPanel<Case>::fingerFor(this->area(1)->getPosition()));
    this->lift(v->touch_location);
    this->step(110);
    const int presses = this->playsOf("BtnpressSound.mp3");

    this->tap(TeethPanel<Case>::thumbnail(2));
    EXPECT_EQ(this->playsOf("BtnpressSound.mp3"), presses + 2);  // the choice, then the closing
    EXPECT_EQ(v->black_tooth1_replaced, 1);
    EXPECT_EQ(pictureOf(v->black_teeth[0]), std::string(Case::kBoy ? "extra_teeth_boy2.png" : "extrateeth_2.png"));
    EXPECT_EQ(v->black_teeth[0]->getPosition(), blackAt);
    EXPECT_EQ(v->black_teeth[0]->getZOrder(), 3);
    EXPECT_EQ(v->black_teeth[0]->getParent(), v);
    EXPECT_FALSE(v->teeth[Case::kBlackToothOver[0] - 1]->isVisible());
    int sparkles = 0;
    for (const sprout::Node* c : v->getChildren())
        sparkles += dynamic_cast<const sprout::ParticleSystem*>(c) && c->getPosition() == blackAt;
    EXPECT_EQ(sparkles, 1);
    // Closing: navigation back, the pliers ready without a new pick-up.
    EXPECT_TRUE(v->nav_menu->isEnabled());
    EXPECT_EQ(v->black_dent_tool_active, 1);
    EXPECT_TRUE(v->black_dent_tool->isVisible());
    EXPECT_EQ(v->black_dent_tool->getPosition(), Vec2(517, 135));
    if constexpr (Case::kBoy) {
        EXPECT_EQ(v->pliers_locked, 0);
    }

    // For a second the transparent backdrop still swallows new touches.
    this->step(30);
    EXPECT_EQ(v->panel_background_menu->getPosition(), Vec2(512, 384));
    const Vec2 before = v->touch_location;
    this->tap(Vec2(300, 650));
    EXPECT_EQ(v->touch_location, before);
    this->step(30);
    EXPECT_TRUE(this->panelParked());
    EXPECT_EQ(pictureOf(v->panel_background_item->getNormalImage()), "teeth_bgTrasparent.png");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v->thumbnail_menus[i]->getPosition(), Vec2(100000, 100000));
    EXPECT_NEAR(v->side_view_item->getScaleX(), 0.f, 1e-6f);  // shrunk away (a sequence ends a rounding short)

    // Now the screen hears touches again, and the next drag works the pliers.
    this->press(Vec2(300, 650));
    EXPECT_EQ(v->touch_location, Vec2(300, 650));
    this->slide(Vec2(320, 650));
    EXPECT_EQ(v->black_dent_tool_anim->getPosition(), Vec2(320, 650));
    // The replaced tooth is never reached again.
    this->slide(TeethPanel<Case>::fingerFor(this->area(1)->getPosition()));
    EXPECT_TRUE(this->panelParked());
    EXPECT_FALSE(v->isScheduled(&TeethPanel<Case>::Screen::wait));
    this->lift(v->touch_location);
    EXPECT_EQ(pictureOf(v->mouth_sprite), Case::kClosedMouth);
}

TYPED_TEST(TeethPanel, AChoiceForAnAlreadyReplacedToothChangesNothing) {
    using Case = TypeParam;
    this->openAtPliers(0);
    auto* v = this->v;
    v->replaced_tooth_number = Case::kBlackToothOver[0];
    v->select_teeth(v->thumbnail_items[1]);
    Sprite* replacement = v->black_teeth[0];
    ASSERT_EQ(pictureOf(replacement), std::string(Case::kBoy ? "extra_teeth_boy1.png" : "extrateeth_1.png"));
    const size_t children = v->getChildren().size();

    v->select_teeth(v->thumbnail_items[4]);
    EXPECT_EQ(v->black_teeth[0], replacement);
    EXPECT_EQ(v->getChildren().size(), children);
    EXPECT_EQ(v->black_dent_tool_active, 1);  // the panel closed all the same
    // A tooth number no black tooth sits on replaces nothing either.
    v->replaced_tooth_number = 2;
    v->select_teeth(v->thumbnail_items[0]);
    EXPECT_EQ(v->black_tooth2_replaced + v->black_tooth3_replaced, 0);
}

TYPED_TEST(TeethPanel, TheCloseButtonReplacesNothingAndTheToothCanBeReachedAgain) {
    using Case = TypeParam;
    this->openAtPliers(0);
    auto* v = this->v;
    const Vec2 finger = TeethPanel<Case>::fingerFor(this->area(1)->getPosition());
    this->slide(finger);
    this->lift(finger);
    this->step(100);
    this->tap(Vec2(730, 620));
    EXPECT_EQ(v->black_tooth1_replaced, 0);
    EXPECT_TRUE(v->black_teeth[0]->isVisible());
    EXPECT_EQ(pictureOf(v->black_teeth[0]), std::string(Case::kBoy ? "boy_black_teeth1.png" : "black_teeth1.png"));
    this->step(70);
    ASSERT_TRUE(this->panelParked());
    this->press(Vec2(700, 700));
    this->slide(finger);
    EXPECT_EQ(v->panel_background_menu->getPosition(), Vec2(512, 384));
}

TYPED_TEST(TeethPanel, BlackTeethTwoAndThreeInOneMovementAreBothHandled) {
    using Case = TypeParam;
    this->openAtPliers(2);
    auto* v = this->v;
    this->area(3)->setPosition(this->area(2)->getPosition());
    this->slide(TeethPanel<Case>::fingerFor(this->area(2)->getPosition()));
    // The last one sets the tooth the panel will replace: 11 for the girl, 7 for the boy.
    EXPECT_EQ(v->replaced_tooth_number, Case::kBlackToothOver[2]);
    EXPECT_EQ(v->replaced_tooth_number, Case::kBoy ? 7 : 11);
    EXPECT_EQ(v->black_dent_tool_anim->numberOfRunningActions(), 0);  // ended, not frozen
    EXPECT_FALSE(v->black_dent_tool_anim->areActionsPaused());
    this->lift(v->touch_location);
    this->step(110);
    this->tap(TeethPanel<Case>::thumbnail(5));
    EXPECT_EQ(v->black_tooth3_replaced, 1);
    EXPECT_EQ(v->black_tooth2_replaced, 0);
    EXPECT_FALSE(v->teeth[Case::kBlackToothOver[2] - 1]->isVisible());
    EXPECT_TRUE(v->teeth[Case::kBlackToothOver[1] - 1]->isVisible());
}

TYPED_TEST(TeethPanel, BlackToothOneAmongOthersFreezesThePliersForGood) {
    using Case = TypeParam;
    struct Row {
        int variant;
        bool frozen;
    };
    for (const Row& row : {Row{0, false}, Row{1, true}}) {
        SCOPED_TRACE(row.variant);
        this->openAtPliers(row.variant);
        auto* v = this->v;
        this->slide(TeethPanel<Case>::fingerFor(this->area(1)->getPosition()));
        EXPECT_EQ(v->black_dent_tool_anim->areActionsPaused(), row.frozen);
        this->lift(v->touch_location);
        this->step(110);
        this->tap(Vec2(730, 620));  // close
        this->step(70);
        // A new pick-up runs the pliers' two frames, a second each, unless frozen.
        v->black_dent_tool_active = 0;
        this->press(v->black_dent_tool->getPosition());
        this->slide(Vec2(300, 650));
        this->step(65);
        EXPECT_EQ(pictureOf(v->black_dent_tool_anim),
                  row.frozen ? "black_dent_remover_ani1.png" : "black_dent_remover_ani2.png");
        this->lift(Vec2(300, 650));
    }
}

TYPED_TEST(TeethPanel, OnlyTheBoyLocksThePliersUntilThePanelCloses) {
    using Case = TypeParam;
    this->openAtPliers(1);
    auto* v = this->v;
    this->slide(TeethPanel<Case>::fingerFor(this->area(1)->getPosition()));
    ASSERT_EQ(v->replaced_tooth_number, Case::kBlackToothOver[0]);
    // Pliers somehow back in hand while the panel is pending: only the girl's work.
    v->black_dent_tool_active = 1;
    const Vec2 at = TeethPanel<Case>::fingerFor(this->area(2)->getPosition());
    this->handDown(at);
    this->handMove(at);
    EXPECT_EQ(v->replaced_tooth_number, Case::kBoy ? Case::kBlackToothOver[0] : Case::kBlackToothOver[1]);
    EXPECT_EQ(v->black_dent_tool_anim->getPosition() == at, !Case::kBoy);
    v->close_teethPanel();
    if constexpr (Case::kBoy) {
        EXPECT_EQ(v->pliers_locked, 0);
        this->handMove(at);
        EXPECT_EQ(v->replaced_tooth_number, Case::kBlackToothOver[1]);
    }
}
