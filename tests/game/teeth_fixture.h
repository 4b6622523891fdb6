#pragma once
// What the teeth screen tests share: pictures of known sizes for every name the
// screen shows (so hit boxes do not depend on the art of the day), the two
// patients as test cases, and a fixture that opens a screen in a headless engine
// and touches it.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <cmath>
#include <string>
#include <utility>

#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "base/random.h"
#include "base/trace.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "scene/touch.h"

namespace teeth_test {

using sprout::Vec2;

// A folder of test pictures, written once per test program.
const std::string& pictureDir();

// Sizes the test pictures have (the hit boxes the tests reason with).
constexpr float kToothW = 36, kToothH = 56;
constexpr float kCavitySide = 30;
constexpr float kGirlProbeSide = 20;   // "black_dot4.png"
constexpr float kBoyProbeSide = 100;   // "largeBrush copy.png"

// What the tests expect of each patient, written out here rather than read
// from the screen's own table.
struct GirlCase {
    using Screen = Dent_View;
    static constexpr const char* kClass = "Dent_View";
    static constexpr const char* kTongue = "Tongue_view";
    static constexpr int kTeeth = 16;
    static constexpr int kBubbles = 25;
    static constexpr const char* kClosedMouth = "demo2.png";
    static constexpr const char* kOpenMouth = "LIPS1_IPAD.png";
    static constexpr std::array<int, 2> kCavitiesOfVariant0{{2, 4}};
    static constexpr std::array<int, 3> kBlackToothOver{{5, 16, 11}};
    static constexpr float kProbeSide = kGirlProbeSide;
    static constexpr float kSprayAbove = 300;
    static constexpr bool kBoy = false;
    // r reduced for black dots 1, 3, 5; red dots 1, 3, 2, 4; germs blue, green, purple.
    static int blackDot(int i, std::uint32_t r) { return static_cast<int>(i == 0 ? r % 5 : i == 1 ? r % 11 : r % 15); }
    static int redDot(int i, std::uint32_t r) {
        return static_cast<int>(i == 0 ? r % 5 : i == 1 ? r % 11 : i == 2 ? r % 15 : (r & 15));
    }
    static int germ(int i, std::uint32_t r) { return static_cast<int>(i == 0 ? (r & 15) : i == 1 ? r % 10 : r % 5); }
};

struct BoyCase {
    using Screen = Dent_View_Boy;
    static constexpr const char* kClass = "Dent_View_Boy";
    static constexpr const char* kTongue = "Tongue_view_Boy";
    static constexpr int kTeeth = 20;
    static constexpr int kBubbles = 33;
    static constexpr const char* kClosedMouth = "normal-lips.png1.png";
    static constexpr const char* kOpenMouth = "LIPS1_IPAD_boy.png";
    static constexpr std::array<int, 2> kCavitiesOfVariant0{{1, 5}};
    static constexpr std::array<int, 3> kBlackToothOver{{3, 5, 7}};
    static constexpr float kProbeSide = kBoyProbeSide;
    static constexpr float kSprayAbove = 370;
    static constexpr bool kBoy = true;
    static int blackDot(int i, std::uint32_t r) { return static_cast<int>(i == 0 ? (r & 7) : i == 1 ? r % 14 : r % 18); }
    static int redDot(int i, std::uint32_t r) {
        return static_cast<int>(i == 0 ? r % 7 : i == 1 ? r % 19 : i == 2 ? r % 12 : r % 3);
    }
    static int germ(int i, std::uint32_t r) { return static_cast<int>(i == 0 ? r % 6 : i == 1 ? r % 18 : r % 9); }
};

using Patients = ::testing::Types<GirlCase, BoyCase>;

// The draws of one creation replayed from the same seed, in table order.
struct Replay {
    int blackTeeth, cavities;
    int blackDots[3], redDots[4], germs[3];
};

template <class Case>
Replay replay(std::uint32_t seed) {
    sprout::Random r(seed);
    Replay out{};
    out.blackTeeth = static_cast<int>(r.nextU32() % 3);
    out.cavities = static_cast<int>(r.nextU32() % 5);
    for (int i = 0; i < 3; ++i) out.blackDots[i] = Case::blackDot(i, r.nextU32());
    for (int i = 0; i < 4; ++i) out.redDots[i] = Case::redDot(i, r.nextU32());
    for (int i = 0; i < 3; ++i) out.germs[i] = Case::germ(i, r.nextU32());
    return out;
}

// The first seed whose screen has what `wanted` asks for (0 when none of the first 10,000).
template <class Case, class Pred>
std::uint32_t seedWhere(Pred wanted) {
    for (std::uint32_t seed = 1; seed <= 10000; ++seed)
        if (wanted(replay<Case>(seed))) return seed;
    return 0;
}

class PatientNames {
public:
    template <class T>
    static std::string GetName(int) {
        return T::kBoy ? "Boy" : "Girl";
    }
};

// A headless engine with test pictures, silent audio and one teeth screen.
class TeethFixtureBase : public ::testing::Test {
public:
    // A 1024 x 768 surface with the game's design resolution unless told otherwise.
    explicit TeethFixtureBase(sprout::HeadlessRuntime::Options options = {});
    ~TeethFixtureBase() override;

    void step(int frames = 1) { rt.step(frames); }
    // Touches through the engine's dispatch (menus first), one frame each.
    void press(Vec2 p) { rt.touchDown(p); rt.step(); }
    void slide(Vec2 p) { rt.touchMove(p); rt.step(); }
    void lift(Vec2 p) { rt.touchUp(p); rt.step(); }
    void tap(Vec2 p) { press(p); lift(p); }
    // A node's position in the window (menu items sit inside their menus).
    static Vec2 worldOf(const sprout::Node* node);
    // Audio calls of one kind since the last clear.
    int audioCalls(const char* name) const { return recorder().count("audio", name); }
    int playsOf(const std::string& file) const;
    const sprout::trace::Recorder& recorder() const { return const_cast<sprout::HeadlessRuntime&>(rt).recorder(); }
    std::string runningSceneName() const;

    // Draws with GL into an offscreen surface from now on; false when no GL
    // context can be made here.
    bool startGl();

    // Declared before the runtime: the engine (and its textures) goes first,
    // while the GL context still lives.
    std::unique_ptr<sprout::GlView> gl;
    sprout::HeadlessRuntime rt;

private:
    std::vector<std::string> oldSearch_;
};

template <class Case>
class TeethTest : public TeethFixtureBase {
public:
    using Screen = typename Case::Screen;

    explicit TeethTest(sprout::HeadlessRuntime::Options options = {}) : TeethFixtureBase(std::move(options)) {}

    // Opens a fresh screen with the random source seeded, and runs it.
    Screen* open(std::uint32_t seed = 1) {
        sprout::random().seed(seed);
        sprout::Scene* scene = Screen::scene();
        sprout::Director::instance().replaceScene(scene);
        rt.step();
        v = scene->getChildren().empty() ? nullptr : static_cast<Screen*>(scene->getChildren().front());
        return v;
    }

    // Handlers called directly, no frame passing (menus are not asked).
    void handDown(Vec2 p) {
        finger_ = sprout::Touch::create(0);
        finger_->begin(p, rt.toView(p));
        v->onTouchesBegan({finger_.get()});
    }
    void handMove(Vec2 p) {
        finger_->moveTo(p, rt.toView(p));
        v->onTouchesMoved({finger_.get()});
    }
    void handUp(Vec2 p) {
        finger_->moveTo(p, rt.toView(p));
        v->onTouchesEnded({finger_.get()});
    }

    // Walks to a task with the next button (through the engine), letting the
    // tools finish growing.
    void goToTask(int task) {
        while (v->task_number < task) {
            tap(worldOf(v->next_button));
            step(40);
        }
        while (v->task_number > task) {
            tap(worldOf(v->prev_button));
            step(40);
        }
    }

    // The design point where the probe of the held tool stands for a finger.
    float s() const { return (v->x_factor + v->y_factor) / 2.f; }

    Screen* v = nullptr;

private:
    sprout::RefPtr<sprout::Touch> finger_;
};

// Points equal to within a hundredth (eased moves end a rounding away).
inline ::testing::AssertionResult near(Vec2 a, Vec2 b, float tolerance = 0.01f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// Where two state dumps first differ, with a little context ("" when equal).
std::string firstDifference(const std::string& a, const std::string& b);

// The picture name a sprite shows (empty when none).
std::string pictureOf(const sprout::Node* node);

}  // namespace teeth_test
