#pragma once
// Timed callbacks on nodes: every frame, at an interval, or once after a delay.
// Callbacks run in the order they were first scheduled. A callback scheduled
// again only takes the new interval and keeps its countdown. A node's callbacks
// are removed when the node is cleaned up or destroyed, and are held (not run)
// while the node's timers are paused (for example while it is not in a running scene).

#include <cstdint>
#include <functional>
#include <vector>

#include "scene/node.h"

namespace sprout {

class Scheduler {
public:
    void schedule(Node* target, const SelectorKey& key, SelectorInvoker invoke, float interval,
                  unsigned repeat, float delay);
    void unschedule(Node* target, const SelectorKey& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const SelectorKey& key) const;
    void update(float dt);
    void clear();

    // Callbacks alive (not unscheduled), for tests and the monkey's checks.
    std::size_t count() const;
    std::size_t countFor(const Node* target) const;

private:
    struct Timer {
        Node* target;
        SelectorKey key;
        SelectorInvoker invoke;
        double interval;
        double elapsed;
        double delay;
        unsigned repeat;      // extra runs after the first; kRepeatForever for no end
        unsigned executed;
        bool useDelay;
        bool dead;
    };
    int find(const Node* target, const SelectorKey& key) const;
    void compact();

    std::vector<Timer> timers_;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace sprout
