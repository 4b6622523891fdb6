#pragma once
// Runs actions on their targets, once per frame. Actions of a paused target
// (see Node::setActionsPaused) are held, including actions started on it later,
// until it is resumed.

#include <unordered_map>
#include <vector>

#include "base/ref.h"

namespace sprout {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    void clear();

    // Actions alive on all targets.
    std::size_t count() const;

private:
    struct Element {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;
        bool dead = false;
    };
    Element* elementFor(const Node* target) const;
    void compact();

    std::vector<Element*> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Element*> spare_;  // recycled elements: no allocation in steady state
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace sprout
