#pragma once
// Actions change a node over time. Interval actions map elapsed time to a
// progress t in [0, 1] and call update(t); eases remap t; instant actions run
// once. Actions are made with their static create() functions (autoreleased)
// and handed to Node::runAction.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/ref.h"

namespace sprout {

class Node;
class Texture2D;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t (0 at the start, 1 at the end; eases may go beyond).
    virtual void update(float) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    explicit FiniteTimeAction(float d) : duration_(d < 0.f ? 0.f : d) {}
    float duration_;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float) override { update(1.f); }

protected:
    ActionInstant() : FiniteTimeAction(0.f) {}
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float d) : FiniteTimeAction(d) {}
    double elapsed_ = 0.0;
};

// ---- interval actions ----

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float d, Vec2 to) : ActionInterval(d), end_(to) {}
    Vec2 start_, end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1.f, startY_ = 1.f, endX_, endY_;
};

// Turns to an angle the shorter way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float d, float deg) : ActionInterval(d), dst_(deg) {}
    float dst_, start_ = 0.f, diff_ = 0.f;
};

// Turns by an angle. It adds its turn to whatever the rotation is, so several
// running at once add up.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float d, float deg) : ActionInterval(d), angle_(deg) {}
    float angle_;
    float applied_ = 0.f;
};

// Hops `jumps` times along an offset; each hop peaks at `height`. Adds its
// motion to the position, so it combines with other movement.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 offset, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float d, Vec2 offset, float height, int jumps)
        : ActionInterval(d), delta_(offset), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 applied_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 to, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    JumpTo(float d, Vec2 to, float height, int jumps) : JumpBy(d, Vec2(), height, jumps), to_(to) {}
    Vec2 to_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    FadeTo(float d, std::uint8_t o) : ActionInterval(d), to_(o) {}
    std::uint8_t from_ = 255, to_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// Runs actions one after another. Instant actions run at their exact time.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::vector<FiniteTimeAction*> actions);
    template <class... A>
    static Sequence* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Sequence(float d) : ActionInterval(d) {}
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float start = 0.f;
        float duration = 0.f;
        int state = 0;  // 0 not started, 1 running, 2 finished
    };
    std::vector<Part> parts_;
};

// Repeats an interval action for ever, carrying leftover time into the next round.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    ActionInterval* getInner() const { return inner_.get(); }

private:
    explicit RepeatForever(ActionInterval* inner) : inner_(inner) {}
    RefPtr<ActionInterval> inner_;
};

// ---- eases: wrap an interval action and remap its progress ----

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner) : ActionInterval(inner ? inner->getDuration() : 0.f), inner_(inner) {}
    RefPtr<ActionInterval> inner_;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;

private:
    EaseInOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* inner, float period = 0.3f);
    float ease(float t) const override;

private:
    EaseElasticIn(ActionInterval* inner, float period) : ActionEase(inner), period_(period) {}
    float period_;
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* inner);
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

// ---- instant actions ----

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float) override;
};

// Mirrors a sprite horizontally (on) or back (off). Does nothing on other nodes.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    void update(float) override;

private:
    explicit FlipX(bool f) : flip_(f) {}
    bool flip_;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override {
        ActionInstant::startWithTarget(target);
        called_ = false;
    }
    void update(float) override;

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
};

// ---- frame animation ----

// A list of pictures shown one after another, `delay` seconds each.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<std::string>& files, float delay);
    const std::vector<RefPtr<Texture2D>>& frames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    Animation() = default;
    std::vector<RefPtr<Texture2D>> frames_;
    float delay_ = 0.f;
};

// Plays an Animation on a sprite (other nodes are left alone).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(Animation* a) : ActionInterval(a ? a->getDuration() : 0.f), animation_(a) {}
    RefPtr<Animation> animation_;
    int shown_ = -1;
};

}  // namespace sprout
