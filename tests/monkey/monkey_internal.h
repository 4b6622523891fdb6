#pragma once
// The monkey's parts: its random source, the steps it plays, the planner that
// turns the running screen into gestures (monkey_story.cpp) and the checks run
// after every frame (monkey_checks.cpp).

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/geometry.h"
#include "base/trace.h"
#include "base/weak.h"
#include "monkey.h"
#include "scene/layer.h"

namespace monkey {

using sprout::Vec2;

// The monkey's own random source, apart from the game's: the same seed plays
// the same steps on every machine (only the generator is used, never a
// standard distribution, whose results differ between libraries).
class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed ^ 0x6d6f6e6bu) {}
    std::uint32_t next() { return static_cast<std::uint32_t>(gen_()); }
    // 0 .. n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double unit() { return static_cast<double>(next()) / 4294967296.0; }
    bool chance(double p) { return unit() < p; }
    float range(float lo, float hi) { return lo + static_cast<float>(unit()) * (hi - lo); }
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))]; }

private:
    std::mt19937 gen_;
};

// One step: an input for the next frame, or frames without input.
struct Op {
    enum Kind { Down, Move, Up, Cancel, Hold, Back, Background, Foreground, Host, Message, DropFingers, Seed };
    Kind kind = Hold;
    int finger = 0;
    Vec2 p;
    int frames = 1;       // frames to run after it (Hold: how long)
    std::string name;     // Host: the callback's name
    std::string text;     // Host: its argument; Message: the JSON text; Seed: the game's seed
};
using Gesture = std::vector<Op>;

std::string describe(const Op& op);

// Builds gestures: taps, drags and holds at design points.
struct GestureBuilder {
    Gesture g;
    int finger = 0;
    GestureBuilder& down(Vec2 p) { g.push_back(Op{Op::Down, finger, p, 1, {}, {}}); return *this; }
    GestureBuilder& move(Vec2 p) { g.push_back(Op{Op::Move, finger, p, 1, {}, {}}); return *this; }
    GestureBuilder& up(Vec2 p) { g.push_back(Op{Op::Up, finger, p, 1, {}, {}}); return *this; }
    GestureBuilder& hold(int frames) { g.push_back(Op{Op::Hold, finger, {}, frames, {}, {}}); return *this; }
    GestureBuilder& tap(Vec2 p) { return down(p).up(p); }
    // Moves from `a` to `b` in `n` even steps (b included).
    GestureBuilder& slide(Vec2 a, Vec2 b, int n);
    // `n` moves jittering within `radius` around `c`.
    GestureBuilder& wiggle(Rng& rng, Vec2 c, float radius, int n);
};

// Turns what runs into gestures: the way forward and the chaos.
class Planner {
public:
    Planner(Rng& rng, const Options& options);
    // The next gesture on the way forward for the screen that runs.
    Gesture story();
    // A gesture of chaos: anything a child (or a host) might do.
    Gesture chaos();
    // While the game is in the background: perhaps a host callback or message.
    Gesture away();
    // A new screen object started running.
    void entered(const sprout::Layer* screen);
    bool wantsBoy() const { return boy_; }

private:
    Gesture storySplash();
    Gesture storyHome();
    Gesture storyLevel();
    template <class Screen>
    Gesture storyTeeth(Screen* v);
    Gesture storyTongue();
    Gesture storyFinished();
    Gesture hostCallback();
    Gesture message();
    Gesture multiFinger();
    // Centres of what is shown on the running screen (its buttons, tools, teeth...).
    std::vector<Vec2> interestingPoints() const;
    Vec2 anywhere();
    double secondHand() const;

    Rng& rng_;
    const Options& options_;
    bool boy_ = false;
    // Work gestures done per task on the current screen before it moves on.
    std::unordered_map<int, int> done_;
    std::unordered_map<int, int> budget_;
    bool rewarded_ = false;
    bool toured_ = false;  // the home screen's extras, once per run in a tour
};

// The checks made after every frame. It also listens to the trace, to know
// which screen started each looping sound.
class Checker : public sprout::trace::Sink {
public:
    explicit Checker(const Options& options);
    ~Checker() override;
    void record(std::string_view kind, std::string_view name, std::string_view detail) override;
    // In the frame, after actions, timers and transitions and before touches:
    // where a newly entered screen's own actions and timers are measured.
    void midFrame();
    // After the frame: "" when everything holds, else what broke.
    std::string afterFrame(int fingersDown);
    void addFigures(Figures& f) const;
    // A class name entered since the last call ("" when none).
    std::string takeEntered();
    const sprout::Layer* currentScreen() const { return current_.get(); }

private:
    void noteScreen(sprout::Layer* screen);
    std::string checkTree(const sprout::Scene* running, bool transition);
    std::string checkScreen(const sprout::Layer* screen);
    std::string checkFlow(const std::string& from, const std::string& to) const;
    std::string checkLoops();

    struct Baseline {
        long actions = -1;
        long timers = -1;
        long offTree = -1;
    };
    const Options& options_;
    sprout::WeakRef<sprout::Layer> current_;
    std::string currentClass_;
    std::string enteredClass_;
    bool enteredPending_ = false;  // entry counted in midFrame, baseline taken after the frame
    long entryActions_ = 0, entryTimers_ = 0;
    std::vector<std::pair<sprout::WeakRef<sprout::Layer>, std::string>> departed_;
    std::unordered_map<std::string, Baseline> baselines_;
    std::vector<const sprout::Node*> stack_;
    bool launched_ = false;
    bool atRest_ = false;
    std::string flowFailure_;
    int chosen_ = 0;  // patient selection's choice, as last seen
    std::unordered_map<std::string, long> visits_;
    long screenSerial_ = 0;
    struct Loop {
        unsigned id;
        long screen;  // serial of the screen that started it
        std::string file, screenClass;
    };
    std::vector<Loop> loops_;
    std::unordered_map<std::string, long> effects_, hostCalls_;
    long peakLiveNodes_ = 0;
    std::size_t peakTimers_ = 0, peakActions_ = 0;
    int peakVoices_ = 0;
};

// The screen layer a scene shows (its first child that describes itself).
sprout::Layer* screenOf(const sprout::Scene* scene);
// A node's centre point in the screen layer's coordinates (what the screens'
// own hit tests compare touches with) and in the window (what menus use).
Vec2 layerPoint(const sprout::Node* node);
Vec2 worldPoint(const sprout::Node* node);
bool onScreen(Vec2 p);

}  // namespace monkey
