/*
 * Turns elapsed seconds into changes on a node. startWithTarget has to come before step, because
 * it stores the target and the values that the moves, turns and fades work from. An interval's
 * step then maps time to a progress t from 0 to 1 and passes it to update, which does the visible
 * work. Sequences and eases drive their inner actions through update with a progress of their own,
 * while an endless repeat drives its inner action through step. stop clears the target, after
 * which an update that would change a node does nothing.
 */
#include "actions/action.h"

#include <algorithm>
#include <cmath>

#include "render/texture_cache.h"
#include "scene/node.h"
#include "scene/sprite.h"

namespace sprout {

namespace {
// Slack in seconds for rounding: frame times that add up to 0.9999995 finish a 1 second action
// instead of costing it another frame.
constexpr double kEpsilon = 1e-6;
constexpr float kPi = 3.14159265358979f;

template <class T>
T* autoreleased(T* a) {
    // The pool takes over the reference from new, so whoever keeps the action must hold one of its
    // own, as the RefPtr members do.
    a->autorelease();
    return a;
}
}  // namespace

// ---- Action ----

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

// ---- ActionInterval ----

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::isDone() const { return elapsed_ + kEpsilon >= duration_; }

// elapsed_ may run past duration_ and is not cut back, since RepeatForever reads the excess. A
// zero duration goes straight to t = 1, which also avoids the division.
void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = duration_ > 0.f ? static_cast<float>(elapsed_ / duration_) : 1.f;
    if (elapsed_ + kEpsilon >= duration_) t = 1.f;
    update(std::clamp(t, 0.f, 1.f));
}

// ---- MoveTo ----

MoveTo* MoveTo::create(float d, Vec2 to) { return autoreleased(new MoveTo(d, to)); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

// ---- ScaleTo ----

ScaleTo* ScaleTo::create(float d, float sx, float sy) { return autoreleased(new ScaleTo(d, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

// ---- RotateTo ----

RotateTo* RotateTo::create(float d, float deg) { return autoreleased(new RotateTo(d, deg)); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Whole turns are dropped but the sign stays. From 350 to 10 the difference is -340, which
    // becomes +20, so the node ends at 370, the same angle as 10.
    start_ = start_ > 0.f ? std::fmod(start_, 360.f) : std::fmod(start_, -360.f);
    diff_ = dst_ - start_;
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

// ---- RotateBy ----

RotateBy* RotateBy::create(float d, float deg) { return autoreleased(new RotateBy(d, deg)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    applied_ = 0.f;
}

// Only the change since the last update is added, which leaves room for other rotations. For 90
// degrees, t = 0.5 adds 45 and t = 0.75 adds 22.5 more; a falling t takes some back.
void RotateBy::update(float t) {
    if (!target_) return;
    const float want = angle_ * t;
    target_->setRotation(target_->getRotation() + (want - applied_));
    applied_ = want;
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float d, Vec2 offset, float height, int jumps) {
    return autoreleased(new JumpBy(d, offset, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    applied_ = Vec2();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is a parabola over frac, and the factor 4 makes its middle exactly height_. With 2
    // jumps, t = 0.25 gives frac 0.5 and the full height, and t = 0.5 is back on the ground. From
    // t = 1 on the hop is zero, so an ease that overshoots does not begin another one.
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float hop = (t >= 1.f) ? 0.f : height_ * 4.f * frac * (1.f - frac);
    const Vec2 want(delta_.x * t, delta_.y * t + hop);
    target_->setPosition(target_->getPosition() + (want - applied_));
    applied_ = want;
}

JumpTo* JumpTo::create(float d, Vec2 to, float height, int jumps) {
    return autoreleased(new JumpTo(d, to, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Worked out anew at each start, so a repeated run still lands on to_; when the node is
    // already there, it hops on the spot.
    delta_ = to_ - target->getPosition();
}

// ---- FadeTo ----

FadeTo* FadeTo::create(float d, std::uint8_t o) { return autoreleased(new FadeTo(d, o)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // The clamp is needed because an overshooting ease can push v outside 0 to 255, and converting
    // such a float to a byte is undefined.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f)));
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float d) { return autoreleased(new DelayTime(d)); }

// ---- Sequence ----

Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) {
    // Null entries are skipped. Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3; an
    // empty list gives a sequence that is done at once.
    float total = 0.f;
    std::vector<Part> parts;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        Part p;
        p.action = a;
        p.start = total;
        p.duration = a->getDuration();
        total += p.duration;
        parts.push_back(std::move(p));
    }
    auto* s = new Sequence(total);
    s->parts_ = std::move(parts);
    return autoreleased(s);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& p : parts_) p.state = 0;
}

void Sequence::stop() {
    for (Part& p : parts_) {
        if (p.state == 1) p.action->stop();
        p.state = 0;
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (parts_.empty() || !target_) return;
    Node* target = target_;
    const float now = t * duration_;
    const std::size_t n = parts_.size();

    // The current part: the last one that has begun (the first before anything has).
    std::size_t k = 0;
    // Among parts with the same start the last one wins, so with starts 0, 1 and 1 the time 1.0
    // picks the third, and the instant before it runs in the loop below during the same update.
    for (std::size_t i = 0; i < n; ++i) {
        if (parts_[i].start <= now + static_cast<float>(kEpsilon)) k = i;
        else break;
    }
    // Everything before it is over: run each to its end, in order.
    for (std::size_t i = 0; i < k; ++i) {
        Part& p = parts_[i];
        if (p.state == 2) continue;
        if (p.state == 0) p.action->startWithTarget(target);
        // A long frame can jump over the end of a part, or over a whole part, so each still gets
        // its final update(1) before the next one starts.
        p.action->update(1.f);
        p.action->stop();
        p.state = 2;
    }
    // An ease that swings back (elastic, back) can return into an earlier part:
    // undo the later ones.
    for (std::size_t i = n; i-- > k + 1;) {
        Part& p = parts_[i];
        if (p.state == 0) continue;
        // Parts of zero length are not rewound: an instant ignores t, so update(0) would run it
        // again.
        if (p.duration > 0.f) {
            if (p.state == 2) p.action->startWithTarget(target);
            p.action->update(0.f);
            p.action->stop();
        }
        p.state = 0;
    }
    Part& cur = parts_[k];
    // Starting a part only when its turn comes lets a MoveTo read its start position after the
    // earlier parts have moved the node.
    if (cur.state == 0) cur.action->startWithTarget(target);
    cur.state = 1;
    float local = cur.duration > 0.f ? (now - cur.start) / cur.duration : 1.f;
    // Only the ends of the sequence pass an ease's overshoot on.
    if (k + 1 < n) local = std::min(local, 1.f);
    if (k > 0) local = std::max(local, 0.f);
    // At the very end the last part ends exactly (t * duration can round short).
    if (t == 1.f) local = 1.f;
    cur.action->update(local);
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    return autoreleased(new RepeatForever(inner));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // The inner step may have run a callback that stopped this action, hence the second look at
    // target_. With a duration of 0.5 and 0.52 elapsed, the new round is first put at its start
    // and then moved on by the remaining 0.02. There is at most one restart per call.
    if (inner_->isDone() && target_) {
        const double diff = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        inner_->step(0.f);
        inner_->step(static_cast<float>(std::max(0.0, diff)));
    }
}

// ---- eases ----

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

// The inner action's own clock never runs; only its update is called, and the eased value may lie
// outside 0 to 1.
void ActionEase::update(float t) {
    if (inner_) inner_->update(ease(t));
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return inner ? autoreleased(new EaseInOut(inner, rate)) : nullptr;
}

float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate_);
    return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

namespace {
constexpr float kBackOvershoot = 1.70158f;

float bounceTime(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

EaseBackIn* EaseBackIn::create(ActionInterval* inner) { return inner ? autoreleased(new EaseBackIn(inner)) : nullptr; }

// Negative until t is about 0.63, so the motion first pulls back: t = 0.5 gives about -0.088.
float EaseBackIn::ease(float t) const { return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot); }

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return inner ? autoreleased(new EaseBackOut(inner)) : nullptr; }

float EaseBackOut::ease(float t) const {
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    return inner ? autoreleased(new EaseElasticIn(inner, period)) : nullptr;
}

float EaseElasticIn::ease(float t) const {
    // The ends are returned as they are because the curve misses 0 slightly at the start, by about
    // 0.0005 for a period of 0.3. A zero period, which would divide by zero below, falls back to
    // linear.
    if (t <= 0.f || t >= 1.f || period_ == 0.f) return t;
    const float s = period_ / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period_);
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) { return inner ? autoreleased(new EaseBounceIn(inner)) : nullptr; }

float EaseBounceIn::ease(float t) const { return 1.f - bounceTime(1.f - t); }

// ---- instants ----

Show* Show::create() { return autoreleased(new Show); }
void Show::update(float) { if (target_) target_->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::update(float) { if (target_) target_->setVisible(false); }

FlipX* FlipX::create(bool flip) { return autoreleased(new FlipX(flip)); }
void FlipX::update(float) {
    // The cast yields null both for a cleared target and for a node that is not a sprite.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlipX(flip_);
}

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }

void CallFunc::update(float) {
    // Inside a sequence that swings back and forth this may be reached again;
    // the call still happens once per run.
    if (called_ || !fn_) return;
    // Set before the call, so a callback that leads back into this update does not run twice.
    called_ = true;
    fn_();
}

// ---- Animation / Animate ----

Animation* Animation::create(const std::vector<std::string>& files, float delay) {
    auto* a = new Animation;
    a->delay_ = delay;
    a->frames_.reserve(files.size());
    for (const std::string& f : files) a->frames_.emplace_back(TextureCache::instance().addImage(f));
    return autoreleased(a);
}

Animate* Animate::create(Animation* animation) {
    return animation ? autoreleased(new Animate(animation)) : nullptr;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index matches -1, so a new run sets its first picture even if the last run ended on the
    // same one.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->frames();
    if (!sprite || frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    // The small addition keeps a product such as 1.99999 from falling back to frame 1. With 4
    // frames, t = 0.5 shows index 2, and t = 1 gives 4, which the clamp turns into 3.
    int idx = static_cast<int>(std::floor(t * static_cast<float>(n) + 1e-4f));
    idx = std::clamp(idx, 0, n - 1);
    if (idx == shown_) return;
    shown_ = idx;
    // A frame without a texture keeps its time slot, and the picture before it stays up.
    if (Texture2D* tex = frames[static_cast<std::size_t>(idx)].get()) sprite->setTexture(tex);
}

}  // namespace sprout
