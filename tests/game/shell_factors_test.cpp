// The splash, home and patient-selection screens on a window that is not
// 1024 x 768: every position, scale and move target follows fx and fy, every
// uniform scale follows s = (fx + fy) / 2, and the share picture is the
// window's size.

#include "HelloWorld.h"
#include "Level_Screen.h"
#include "SplashActivity.h"
#include "render/particle_system.h"
#include "shell_fixture.h"

using namespace sprout;
using namespace shell_test;

namespace {

// The size gives fx = 1.25, fy = 0.78125 and s = 1.015625. The three differ from one another and
// from 1, so a swapped axis or a forgotten factor shows up in the numbers.
constexpr float kW = 1280.f, kH = 600.f;
constexpr float fx = kW / 1024.f, fy = kH / 768.f, s = (fx + fy) / 2.f;

class FactorsTest : public ShellTest {
protected:
    FactorsTest() : ShellTest(surface()) {}
    // Static because it is called to build the base class argument, before this object exists.
    static HeadlessRuntime::Options surface() {
        HeadlessRuntime::Options o;
        o.width = kW;
        o.height = kH;
        o.withDesignResolution = false;  // the window is the surface: 1280 x 600
        return o;
    }
    template <class T>
    T* open() {
        Director::instance().runWithScene(T::scene());
        step();
        return screenAs<T>();
    }
};

// Turns a 1024 x 768 design point into a window point: at(538, 203) is (672.5, 158.59375).
Vec2 at(float x, float y) { return Vec2(fx * x, fy * y); }

struct Placed {
    const char* what;
    Node* node;
    Vec2 position;
    float sx, sy;
};

// The ASSERT leaves this helper only, so a missing node fails its own row and the remaining rows
// are still checked.
void expectPlaced(const Placed& p) {
    SCOPED_TRACE(p.what);
    ASSERT_TRUE(p.node);
    EXPECT_FLOAT_EQ(p.node->getPosition().x, p.position.x);
    EXPECT_FLOAT_EQ(p.node->getPosition().y, p.position.y);
    EXPECT_FLOAT_EQ(p.node->getScaleX(), p.sx);
    EXPECT_FLOAT_EQ(p.node->getScaleY(), p.sy);
}

}  // namespace

TEST_F(FactorsTest, TheSplashFollowsTheWindow) {
    auto* sp = open<SplashActivity>();
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->win_size, Size(kW, kH));
    EXPECT_FLOAT_EQ(sp->x_factor, fx);
    EXPECT_FLOAT_EQ(sp->y_factor, fy);
    for (const Placed& p : {Placed{"splash", sp->splash_sprite, {kW / 2, kH / 2}, fx, fy},
                            Placed{"play", sp->play_button, at(538, 203), fx, fy}})
        expectPlaced(p);
    // Tapping at the scaled point shows that the touch area moved along with the picture.
    tap(at(538, 203));
    EXPECT_EQ(screen(), "HelloWorld");
}

TEST_F(FactorsTest, TheHomeScreenFollowsTheWindow) {
    auto* h = open<HelloWorld>();
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->x_factor, fx);
    EXPECT_FLOAT_EQ(h->y_factor, fy);
    // Found by its type among the children. If there is none it stays null and the "shower" row
    // reports it.
    ParticleSystem* shower = nullptr;
    for (Node* n : h->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(n)) shower = p;
    // The state after one frame, before the entrances have moved: the title still has scale 0 and
    // the sound menu waits left of the window. The sound button's position is relative to its
    // menu, which keeps scale 1 while the button carries fx and fy.
    const Placed rows[] = {
        {"background", h->bg_sprite, {kW / 2, kH / 2}, fx, fy},
        {"title", h->title_sprite, at(560, 266), 0, 0},
        {"purple germ", h->germ_purple, at(338, 587), fx, fy},
        {"green germ", h->germ_green, at(611, 574), fx, fy},
        {"red germ", h->germ_red, at(234, 431), fx, fy},
        {"pipe", h->pipe_sprite, at(-80, 325), fx, fy},
        {"shower", shower, at(165, 513), fx, fy},
        {"sound menu", h->sound_menu, at(-100, 613), 1, 1},
        {"sound button", h->sound_button, {0, 0}, fx, fy},
        {"share", h->share_button, at(100, 400), 1, 1},
    };
    for (const Placed& p : rows) expectPlaced(p);

    advance(2.0);
    const Placed grown[] = {
        {"title grown", h->title_sprite, at(560, 266), 1.1f * s, 1.1f * s},
        {"sound menu in", h->sound_menu, at(86, 613), 1, 1},
    };
    for (const Placed& p : grown) expectPlaced(p);
    // The play button pulses between 1.1·s and 1.2·s.
    float low = 100.f, high = 0.f;
    // Samples 150 frames and keeps the extremes, which should lie near 1.1171875 and 1.21875. A
    // frame need not land exactly on a turning point, hence the tolerance of 0.01.
    for (int i = 0; i < 150; ++i) {
        step();
        low = std::min(low, h->play_button->getScaleX());
        high = std::max(high, h->play_button->getScaleX());
    }
    EXPECT_NEAR(low, 1.1f * s, 0.01f);
    EXPECT_NEAR(high, 1.2f * s, 0.01f);
}

TEST_F(FactorsTest, PatientSelectionFollowsTheWindow) {
    auto* l = open<Level_Screen>();
    ASSERT_TRUE(l);
    // The starting places lie outside the window: a design height of 1200 becomes 937.5 with the
    // window 600 high, and the two patients start at negative x.
    const Placed rows[] = {
        {"background", l->bg_sprite, {kW / 2, kH / 2}, fx, fy},
        {"boy", l->boy_character, at(-450, 307), s, s},
        {"girl", l->girl_character, at(-350, 265), s, s},
        {"home", l->home_button, at(90, 1200), fx, fy},
        {"sound menu", l->sound_menu, at(955, 1200), 1, 1},
        {"sound button", l->sound_button, {0, 0}, fx, fy},
    };
    for (const Placed& p : rows) expectPlaced(p);
    advance(2.1);
    // The targets must be scaled as well as the starts: the home button comes down to 600 *
    // 0.78125 = 468.75. The girl also rises, from design height 265 to 307.
    const Placed arrived[] = {
        {"boy in", l->boy_character, at(250, 307), s, s},
        {"girl in", l->girl_character, at(750, 307), s, s},
        {"home in", l->home_button, at(90, 600), fx, fy},
        {"sound menu in", l->sound_menu, at(955, 600), 1, 1},
    };
    for (const Placed& p : arrived) expectPlaced(p);

    // The wobble's first step: x 1.2·s, y s.
    tap(at(250, 307));
    // The wobble checks mean nothing unless the tap has chosen the boy, so the test stops here
    // otherwise.
    ASSERT_EQ(l->chosen_patient, Level_Screen::kBoy);
    // Four frames end somewhere inside the first step, so the width is checked against a range,
    // with a little room for rounding at the top. Half a second later both scales must be back at
    // s.
    step(4);
    EXPECT_GT(l->boy_character->getScaleX(), s * 1.05f);
    EXPECT_LE(l->boy_character->getScaleX(), s * 1.2f + 1e-5f);
    EXPECT_FLOAT_EQ(l->boy_character->getScaleY(), s);
    advance(0.5);
    EXPECT_FLOAT_EQ(l->boy_character->getScaleX(), s);
    EXPECT_FLOAT_EQ(l->boy_character->getScaleY(), s);
}
