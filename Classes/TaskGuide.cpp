/*
 * Runs the wordless guidance of a treatment screen from one call a frame. Each tick takes a fresh
 * Now from the screen, first settles whether the current task is done, then updates markers and
 * arrow glow, and last advances the idle clock that drives the hint. A finger down or a busy
 * screen resets that clock, but only after the done check, so a cue is never held back by a touch.
 * The sprites are made once in build and afterwards only shown, hidden, moved and scaled.
 */
#include "TaskGuide.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_engine.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "scene/layer.h"
#include "scene/sprite.h"

using namespace sprout;

namespace guide {

namespace {

constexpr float kPi = 3.14159265f;
// The hand's fingertip as a fraction of its picture from the bottom left.
constexpr Vec2 kFingertip{0.405f, 0.964f};
// Design points between a target's lower edge and the fingertip.
constexpr float kTipGap = 6.f;
constexpr std::uint8_t kHandOpacity = 235;
// The glow's ring is this much wider than what it lights.
constexpr float kGlowOver = 1.35f;
// The current task's marker is shown a size up.
constexpr float kCurrentMarker = 1.25f;
// Far outside the window, where nodes wait until they are first placed.
constexpr Vec2 kParked{10000.f, 10000.f};

// Eases in and out for u from 0 to 1, with no speed at either end: 0.25 gives 0.156, 0.5 gives
// 0.5.
float smooth(float u) { return u * u * (3.f - 2.f * u); }

Rect windowRect() {
    const Size win = Director::instance().getWinSize();
    return Rect(0.f, 0.f, win.width, win.height);
}

// The part of `box` inside the window (empty when none).
Rect clipped(const Rect& box) {
    const Rect w = windowRect();
    const float x0 = std::max(box.minX(), w.minX()), x1 = std::min(box.maxX(), w.maxX());
    const float y0 = std::max(box.minY(), w.minY()), y1 = std::min(box.maxY(), w.maxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// A node's anchor point in the space of `screen` (menu items stand inside their menus).
Vec2 placeOf(const Node* node, const Layer* screen) {
    // A node's position is relative to its parent, so one inside a menu has to go through world
    // space to be comparable with the screen's children.
    const Node* parent = node->getParent();
    if (!parent || parent == screen) return node->getPosition();
    return screen->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

Sprite* addSprite(Layer* screen, const char* file, int z) {
    Sprite* sprite = Sprite::create(file);
    screen->addChild(sprite, z);
    return sprite;
}

}  // namespace

// On null the old target stays in place, so `target` means something only while `left` is true.
// The box is in the node's parent's space, so the node should be a direct child of the screen.
void Now::leftAt(const Node* node) {
    left = node != nullptr;
    if (node) target = node->boundingBox();
}

TaskGuide* TaskGuide::create(Layer* screen, const Guided& owner, const Layout& layout, const screen::Factors& f) {
    auto* g = new TaskGuide;
    g->autorelease();
    // Kept as a bare pointer and asked every frame, so the owner must live as long as the guide is
    // updated.
    g->owner_ = &owner;
    g->build(screen, layout, f);
    screen->addChild(g, layout.guideZ);
    g->scheduleUpdate();
    return g;
}

void TaskGuide::update(float dt) {
    tick(dt, owner_->guideNow(), Director::instance().getTouchDispatcher().touchesDown() > 0);
}

void TaskGuide::build(Layer* screen, const Layout& layout, const screen::Factors& f) {
    screen_ = screen;
    layout_ = layout;
    // The marker and task arrays hold kMaxTasks entries; a layout asking for 12 gets 9, and
    // valid() refuses task numbers beyond that.
    layout_.tasks = std::clamp(layout.tasks, 0, kMaxTasks);
    f_ = f;
    for (int i = 0; i < layout_.tasks; ++i) {
        markers_[i] = addSprite(screen, kMarker, layout.markerZ);
        markers_[i]->setPosition(f.at(layout.firstMarker.x + layout.markerStep * static_cast<float>(i),
                                      layout.firstMarker.y));
        markers_[i]->setScale(f.fx, f.fy);
    }
    toolGlow_ = addSprite(screen, kGlow, layout.guideZ);
    arrowGlow_ = addSprite(screen, kGlow, layout.guideZ);
    hand_ = addSprite(screen, kHand, layout.guideZ);
    // With the anchor on the fingertip, setPosition places the tip itself and the tap's shrinking
    // leaves the tip where it is.
    hand_->setAnchorPoint(kFingertip);
    hand_->setScale(f.fx, f.fy);
    for (Sprite* s : {toolGlow_, arrowGlow_, hand_}) {
        s->setVisible(false);
        s->setOpacity(0);
        s->setPosition(kParked);
    }
    // One fountain, made now and started again at each cue.
    stars_ = ParticleSystem::create(kStars);
    stars_->setScale(f.fx, f.fy);
    stars_->setPosition(kParked);
    stars_->stopSystem();
    screen->addChild(stars_, layout.guideZ);
}

void TaskGuide::touched() {
    idle_ = 0.f;
    // Forgetting the round makes the next hint begin at round 0 and choose its tool and target
    // anew.
    round_ = -1;
    inRound_ = false;
    hideHint();
}

bool TaskGuide::hinting() const {
    return (hand_ && hand_->isVisible()) || (toolGlow_ && toolGlow_->isVisible());
}

void TaskGuide::hideHint() {
    if (!hand_) return;
    hand_->setVisible(false);
    toolGlow_->setVisible(false);
}

void TaskGuide::check(const Now& now) {
    if (!valid(now.task) || !hand_) return;
    TaskState& state = tasks_[now.task - 1];
    // Done is final: a target that turns up later does not reopen the task or replay its cue.
    if (state.done) return;
    if (now.left) {
        state.hadWork = true;
        return;
    }
    state.done = true;
    Sprite* marker = markers_[now.task - 1];
    marker->setTexture(kMarkerDone);
    // A task found with nothing to treat is only marked; the cue is for the one finished here.
    if (!state.hadWork) return;
    // A cue: the tools' pause-all and stop-all calls (a release, a miss of
    // the dot removers every frame) leave it to ring out.
    AudioEngine::instance().playCue(kChime);
    stars_->setPosition(marker->getPosition());
    stars_->resetSystem();
}

void TaskGuide::tick(float dt, const Now& now, bool fingerDown) {
    if (!hand_) return;
    check(now);
    showMarkers(now.task);
    if (valid(now.task) && isDone(now.task)) arrowClock_ += dt;
    else arrowClock_ = 0.f;
    showArrow(now);

    if (fingerDown || now.busy) {
        touched();
        return;
    }
    idle_ += dt;
    if (idle_ < kIdle) return;
    // One round lasts 4.3 s. At 8 s idle, `into` is 5, which is round 1 with 0.7 s of it played.
    const float into = idle_ - kIdle;
    const int round = static_cast<int>(into / kRound);
    // Start and target are picked once per round, so the hand does not change course midway. If
    // nothing can be shown, the hint stays hidden until the next round asks again.
    if (round != round_) {
        round_ = round;
        inRound_ = startRound(now);
    }
    if (inRound_) showRound(into - static_cast<float>(round) * kRound);
    else hideHint();
}

bool TaskGuide::startRound(const Now& now) {
    if (!now.tool || !now.left || now.target.isEmpty() || !now.tool->isVisible()) return false;
    // Only the part of the tool inside the window counts, so the glow and the hand's start are
    // centred on what can be seen.
    const Rect tool = clipped(now.tool->boundingBox());
    if (tool.isEmpty()) return false;
    from_ = Vec2(tool.midX(), tool.midY());
    to_ = Vec2(now.target.midX(), now.target.minY() - kTipGap * f_.fy);
    const Size glow = toolGlow_->getContentSize();
    // Fits the glow to the tool's longer side: a 200 wide tool and a 270 wide glow picture give a
    // scale of 1. A picture without width gives 0 instead of a division by zero.
    toolGlowScale_ = glow.width > 0.f ? std::max(tool.size.width, tool.size.height) * kGlowOver / glow.width : 0.f;
    toolGlow_->setPosition(from_);
    return true;
}

void TaskGuide::showRound(float t) {
    // The tool glows in two soft pulses while the hand appears and glides.
    const float glowFor = kAppear + kGlide;
    if (t < glowFor) {
        // The absolute value turns one full sine wave into two humps; over 1.5 s they peak at
        // 0.375 s and 1.125 s.
        const float pulse = std::fabs(std::sin(2.f * kPi * t / glowFor));
        toolGlow_->setVisible(true);
        toolGlow_->setOpacity(static_cast<std::uint8_t>(230.f * pulse));
        toolGlow_->setScale(toolGlowScale_ * (1.f + 0.08f * pulse));
    } else {
        toolGlow_->setVisible(false);
    }

    float opacity = kHandOpacity, press = 1.f;
    Vec2 at = to_;
    if (t < kAppear) {
        at = from_;
        opacity *= t / kAppear;
    } else if (t < kAppear + kGlide) {
        at = from_ + (to_ - from_) * smooth((t - kAppear) / kGlide);
    } else if (t < kAppear + kGlide + kTap) {
        // The hand shrinks to 0.85 of its size halfway through the tap and is back to full size at
        // its end.
        press = 1.f - 0.15f * std::sin(kPi * (t - kAppear - kGlide) / kTap);
    } else if (t < kAppear + kGlide + kTap + kFade) {
        opacity *= 1.f - (t - kAppear - kGlide - kTap) / kFade;
    } else {
        // The rest of the round is the pause, with the glow already hidden above.
        hand_->setVisible(false);
        return;
    }
    hand_->setVisible(true);
    hand_->setPosition(at);
    hand_->setOpacity(static_cast<std::uint8_t>(opacity));
    hand_->setScale(f_.fx * press, f_.fy * press);
}

void TaskGuide::showArrow(const Now& now) {
    const bool on = now.goOn && valid(now.task) && isDone(now.task) && now.goOn->isVisible();
    const Vec2 at = on ? placeOf(now.goOn, screen_) : Vec2();
    if (!on || !windowRect().contains(at)) {
        arrowGlow_->setVisible(false);
        return;
    }
    // Used for its size only, because the box is in the space of the arrow's parent; the place
    // comes from placeOf.
    const Rect box = now.goOn->boundingBox();
    const Size glow = arrowGlow_->getContentSize();
    const float base = glow.width > 0.f ? std::max(box.size.width, box.size.height) * kGlowOver / glow.width : 0.f;
    // One slow breath a second.
    const float k = 0.5f - 0.5f * std::cos(2.f * kPi * arrowClock_);
    arrowGlow_->setVisible(true);
    arrowGlow_->setPosition(at);
    // Runs from 110 to 255, the most a byte holds, so raising either number would overflow. The
    // clock is 0 when a task becomes current, so the breath starts at its dimmest.
    arrowGlow_->setOpacity(static_cast<std::uint8_t>(110.f + 145.f * k));
    arrowGlow_->setScale(base * (0.95f + 0.12f * k));
}

void TaskGuide::showMarkers(int current) {
    const bool shown = layout_.shelf && windowRect().contains(layout_.shelf->getPosition());
    for (int i = 0; i < layout_.tasks; ++i) markers_[i]->setVisible(shown);
    // Scales are touched only when the task changes. The old marker shrinks back before the new
    // one grows, and a number outside the tasks just leaves none enlarged.
    if (current == shownTask_) return;
    if (valid(shownTask_)) markers_[shownTask_ - 1]->setScale(f_.fx, f_.fy);
    if (valid(current)) markers_[current - 1]->setScale(f_.fx * kCurrentMarker, f_.fy * kCurrentMarker);
    shownTask_ = current;
}

}  // namespace guide
