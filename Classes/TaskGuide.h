#pragma once
// Guidance without words on the treatment screens, for children who cannot read
// yet and the parents beside them. A screen adds one guide (a node that draws
// nothing itself) and tells it what its current task looks like (`Now`): the
// guide asks every frame, and the screen tells it after every touch it handles
// and every treatment. The guide does the rest with sprites of its own on the
// screen:
//
// - The hint. After kIdle seconds with no finger down, the task's tool glows
//   (a ring of light round it) and a pointing hand glides from the tool to a
//   target that still needs it, taps it and fades. It comes back after a pause
//   for as long as nothing happens; any touch ends it at once and starts the wait
//   again. Its nodes are plain sprites in no menu, which no hit test of the
//   screen looks at, so it takes no touch; the hand's fingertip stops just below
//   the target and the hand lies under the tip, so it covers none.
// - The done cue. When the current task has nothing left to treat, a chime and a
//   star fountain from the task's marker play once, the marker fills, and the
//   arrow to the next task glows in pulses for as long as that task is current. A
//   task that has nothing to treat when it is reached (no germ was drawn, no water
//   was let in) counts as done at once, with its marker filled but no cue.
//
// The markers sit along the shelf's front edge, one per task, the current task's
// a size up. Nothing here changes a field of the screen; the guide's nodes are
// moved by hand every frame (no actions), so a running guide allocates nothing.

#include <array>

#include "ScreenCommon.h"
#include "base/geometry.h"
#include "scene/node.h"

namespace sprout {
class Layer;
class ParticleSystem;
class Sprite;
}  // namespace sprout

namespace guide {

// The current task as the screen sees it at this moment.
struct Now {
    int task = 0;                        // 1 .. tasks; anything else: no task
    const sprout::Node* tool = nullptr;  // the tool that does it; null: none to show
    bool left = false;                   // something still needs the tool
    sprout::Rect target;                 // the first of it, in the screen's space
    const sprout::Node* goOn = nullptr;  // the arrow to the next task; null: none
    bool busy = false;                   // something else has the child's attention: no hint

    // `node` is the first target left (none when null).
    void leftAt(const sprout::Node* node);
};

// A screen with a guide: what its current task looks like at this moment.
class Guided {
public:
    virtual ~Guided() = default;
    virtual Now guideNow() const = 0;
};

// Where the guide's nodes go on its screen.
struct Layout {
    int tasks;                 // how many markers (at most kMaxTasks)
    const sprout::Node* shelf; // the markers show while it is in the window
    sprout::Vec2 firstMarker;  // design point of marker 1
    float markerStep;          // design x from one marker to the next
    int markerZ;               // over the shelf
    int guideZ;                // the hand, the glows and the stars: over the tools
};

class TaskGuide : public sprout::Node {
public:
    static constexpr int kMaxTasks = 9;
    // Seconds without a finger down before the hint starts, and one round of it
    // (glow and glide, tap, fade, pause).
    static constexpr float kIdle = 3.f;
    static constexpr float kAppear = 0.3f, kGlide = 1.2f, kTap = 0.4f, kFade = 0.4f, kPause = 2.f;
    static constexpr float kRound = kAppear + kGlide + kTap + kFade + kPause;
    // Files the guide shows and plays.
    static constexpr const char* kHand = "hint_hand.png";
    static constexpr const char* kGlow = "hint_glow.png";
    static constexpr const char* kMarker = "task_marker.png";
    static constexpr const char* kMarkerDone = "task_marker_done.png";
    static constexpr const char* kChime = "task_done_chime.mp3";
    static constexpr const char* kStars = "task_done_sparkle.plist";

    // A guide added to `screen` with its sprites, asking `owner` (the screen)
    // every frame; made at the end of the screen's creation.
    static TaskGuide* create(sprout::Layer* screen, const Guided& owner, const Layout& layout,
                             const screen::Factors& f);

    // Every frame: the hint's clock, the markers, the arrow's glow.
    void update(float dt) override;
    void tick(float dt, const Now& now, bool fingerDown);
    // A touch reached the screen: the hint ends at once and the wait starts over.
    void touched();
    // The done check: fills the task's marker and plays the cue when `now.task`
    // has just run out of targets. Run by tick(), and by the screens after a
    // touch handler, so the cue comes with the very touch that finished the task.
    void check(const Now& now);

    bool isDone(int task) const { return valid(task) && tasks_[task - 1].done; }
    // The hint is on screen (the hand or the tool's glow shows).
    bool hinting() const;
    // Seconds without a finger down, as the hint counts them.
    float idle() const { return idle_; }

    // The guide's nodes, for tests and reviews (null before build()).
    const sprout::Sprite* hand() const { return hand_; }
    const sprout::Sprite* toolGlow() const { return toolGlow_; }
    const sprout::Sprite* arrowGlow() const { return arrowGlow_; }
    const sprout::Sprite* marker(int task) const { return valid(task) ? markers_[task - 1] : nullptr; }
    const sprout::ParticleSystem* stars() const { return stars_; }
    // Where the hand's last round started and where it points (window points).
    sprout::Vec2 handFrom() const { return from_; }
    sprout::Vec2 handTo() const { return to_; }

private:
    TaskGuide() = default;
    void build(sprout::Layer* screen, const Layout& layout, const screen::Factors& f);

    struct TaskState {
        bool done = false;
        bool hadWork = false;  // a target was seen while it was current
    };
    bool valid(int task) const { return task >= 1 && task <= layout_.tasks; }
    void hideHint();
    // Starts a round of the hint from `now`: false when there is nothing to show.
    bool startRound(const Now& now);
    void showRound(float t);
    void showArrow(const Now& now);
    void showMarkers(int current);

    const sprout::Layer* screen_ = nullptr;
    const Guided* owner_ = nullptr;
    Layout layout_{};
    screen::Factors f_;
    std::array<TaskState, kMaxTasks> tasks_{};
    std::array<sprout::Sprite*, kMaxTasks> markers_{};
    sprout::Sprite* hand_ = nullptr;
    sprout::Sprite* toolGlow_ = nullptr;
    sprout::Sprite* arrowGlow_ = nullptr;
    sprout::ParticleSystem* stars_ = nullptr;

    float idle_ = 0.f;
    float arrowClock_ = 0.f;
    bool inRound_ = false;  // a round was started at the last round boundary
    int round_ = -1;        // the number of the round under way (-1: none yet)
    sprout::Vec2 from_, to_;
    sprout::Vec2 toolAt_;
    float toolGlowScale_ = 1.f;
    int shownTask_ = 0;  // the task whose marker is shown a size up
};

}  // namespace guide
