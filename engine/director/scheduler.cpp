/*
 * Keeps timers in one flat vector and steps them once per update. Removal only marks a timer dead.
 * The entry is erased at once when no update is running, otherwise after the loop, because the
 * loop walks by index and erasing would shift entries under it. Targets are held as plain
 * pointers, so a node's timers must be unscheduled before it goes.
 */
#include "director/scheduler.h"

#include <algorithm>

namespace sprout {

namespace {
// Frame times are sums of 1/60 s; a tolerance keeps 12 frames equal to 0.2 s.
constexpr double kEpsilon = 1e-6;
}

// Dead entries are skipped, so a key unscheduled during an update can be scheduled again at once
// as a new timer.
int Scheduler::find(const Node* target, const SelectorKey& key) const {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        if (!t.dead && t.target == target && t.key == key) return static_cast<int>(i);
    }
    return -1;
}

void Scheduler::schedule(Node* target, const SelectorKey& key, SelectorInvoker invoke, float interval,
                         unsigned repeat, float delay) {
    if (!target || !invoke) return;
    int i = find(target, key);
    // A live timer keeps its old invoker, repeat count and delay; those passed here are ignored.
    if (i >= 0) {
        timers_[static_cast<std::size_t>(i)].interval = std::max(0.f, interval);
        return;
    }
    Timer t{};
    t.target = target;
    t.key = key;
    t.invoke = invoke;
    t.interval = std::max(0.f, interval);
    t.elapsed = 0.0;
    t.delay = std::max(0.f, delay);
    t.repeat = repeat;
    t.executed = 0;
    // With a delay, the first run waits for the delay instead of the interval; zero or less means
    // no delay.
    t.useDelay = delay > 0.f;
    t.dead = false;
    timers_.push_back(t);
}

void Scheduler::unschedule(Node* target, const SelectorKey& key) {
    int i = find(target, key);
    if (i < 0) return;
    timers_[static_cast<std::size_t>(i)].dead = true;
    needsCompact_ = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAll(Node* target) {
    bool any = false;
    for (Timer& t : timers_) {
        if (t.target == target && !t.dead) {
            t.dead = true;
            any = true;
        }
    }
    if (any) {
        needsCompact_ = true;
        if (!updating_) compact();
    }
}

bool Scheduler::isScheduled(const Node* target, const SelectorKey& key) const { return find(target, key) >= 0; }

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

std::size_t Scheduler::countFor(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [target](const Timer& t) {
        return !t.dead && t.target == target;
    }));
}

// remove_if keeps the survivors in order, and with it the order of callbacks.
void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
    needsCompact_ = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Timers scheduled by a callback start with the next frame.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Timer& t = timers_[i];
        // Test dead first: a dead timer's target may already be destroyed.
        if (t.dead || t.target->areTimersPaused()) continue;
        t.elapsed += dt;
        bool fire = false;
        float passed = dt;
        if (t.useDelay) {
            if (t.elapsed + kEpsilon >= t.delay) {
                fire = true;
                passed = static_cast<float>(t.elapsed);
                // Time beyond the delay counts towards the first interval.
                t.elapsed -= t.delay;
                t.useDelay = false;
            }
        } else if (t.interval <= 0.0) {
            fire = true;
            passed = static_cast<float>(t.elapsed);
            t.elapsed = 0.0;
        } else if (t.elapsed + kEpsilon >= t.interval) {
            fire = true;
            passed = static_cast<float>(t.elapsed);
            // The remainder carries over: at interval 0.1, 0.15 elapsed leaves 0.05, while 0.25
            // leaves 0.15, more than an interval, and restarts from 0.
            t.elapsed -= t.interval;
            // At most one run per frame; a long frame does not queue up runs.
            if (t.elapsed > t.interval) t.elapsed = 0.0;
            // Firing within the tolerance can leave a tiny negative remainder.
            if (t.elapsed < 0.0) t.elapsed = 0.0;
        }
        if (!fire) continue;

        // Copied out now, since t may dangle once the callback runs.
        Node* target = t.target;
        const SelectorKey key = t.key;
        const SelectorInvoker invoke = t.invoke;
        // With repeat 2, executed is 0, 1, then 2 on the third and last run.
        const bool last = t.repeat != Node::kRepeatForever && t.executed >= t.repeat;
        ++t.executed;
        if (last) {
            t.dead = true;
            needsCompact_ = true;
        }
        // The callback may unschedule itself, schedule others (growing the
        // vector) or release its target; keep the target alive while it runs.
        target->retain();
        invoke(target, key, passed);
        target->release();
    }
    updating_ = false;
    if (needsCompact_) compact();
}

void Scheduler::clear() {
    timers_.clear();
    needsCompact_ = false;
}

}  // namespace sprout
