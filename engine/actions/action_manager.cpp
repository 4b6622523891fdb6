/*
 * Keeps a list of running actions for each target node and steps them by the frame's time. A
 * target's element is found through a map and also sits in an ordered list, which update() walks
 * by index. Removal empties a slot or marks an element dead. compact() then closes the gaps and
 * recycles the elements, but waits until update() has finished its walk. Elements hold plain node
 * pointers, so a node must outlive its element.
 */
#include "actions/action_manager.h"

#include <algorithm>

#include "actions/action.h"
#include "scene/node.h"

namespace sprout {

ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    Element* e = elementFor(target);
    if (!e) {
        // compact() has already cleared the target and actions of a spare element, so only the
        // target and the dead flag need setting.
        if (!spare_.empty()) {
            e = spare_.back();
            spare_.pop_back();
        } else {
            e = new Element;
        }
        e->target = target;
        e->dead = false;
        elements_.push_back(e);
        byTarget_[target] = e;
    }
    // Listed before it starts, so getActionByTag() called from startWithTarget() already finds it.
    // Duplicates are not checked: an action added twice gets two slots.
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = elementFor(target);
    if (!e) return;
    // Unmapped before the stop() calls below, so an action added to this target from one of them
    // gets a fresh element instead of the dead one.
    byTarget_.erase(target);
    e->dead = true;
    // Releasing may destroy actions whose lambdas hold the last reference to
    // something; move them out first so the element is consistent meanwhile.
    std::vector<RefPtr<Action>> doomed;
    doomed.swap(e->actions);
    for (auto& a : doomed) if (a) a->stop();
    needsCompact_ = true;
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Element* e = elementFor(target);
    if (!e) return;
    for (auto& a : e->actions) {
        if (a.get() == action) {
            RefPtr<Action> keep = a;
            // Emptied, not erased, because update() may be indexing this list. With A, B, C,
            // erasing A during its own step would shift B to slot 0, and the next index, 1, would
            // skip to C.
            a.reset();
            keep->stop();
            needsCompact_ = true;
            break;
        }
    }
    if (!updating_) compact();
}

// Removes just the first match in the order added; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = elementFor(target);
    if (!e) return;
    for (auto& a : e->actions) {
        if (a && a->getTag() == tag) {
            RefPtr<Action> keep = a;
            a.reset();
            keep->stop();
            needsCompact_ = true;
            break;
        }
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = elementFor(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* e = elementFor(target);
    if (!e) return 0;
    // Slots emptied during update() stay until compact(), so size() would count too many.
    return static_cast<int>(std::count_if(e->actions.begin(), e->actions.end(), [](const RefPtr<Action>& a) { return bool(a); }));
}

void ActionManager::pauseTarget(Node* target) {
    if (target) target->setActionsPaused(true);
}

void ActionManager::resumeTarget(Node* target) {
    if (target) target->setActionsPaused(false);
}

std::size_t ActionManager::count() const {
    std::size_t n = 0;
    for (Element* e : elements_) {
        if (e->dead) continue;
        for (auto& a : e->actions) if (a) ++n;
    }
    return n;
}

void ActionManager::compact() {
    for (Element* e : elements_) {
        // A dead element's target may already map to a newer element, which erasing by target here
        // would unmap.
        if (e->dead) continue;
        e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(),
                                        [](const RefPtr<Action>& a) { return !a; }),
                         e->actions.end());
        if (e->actions.empty()) {
            byTarget_.erase(e->target);
            e->dead = true;
        }
    }
    auto it = std::remove_if(elements_.begin(), elements_.end(), [this](Element* e) {
        if (!e->dead) return false;
        e->target = nullptr;
        e->actions.clear();
        spare_.push_back(e);
        return true;
    });
    elements_.erase(it, elements_.end());
    needsCompact_ = false;
}

void ActionManager::update(float dt) {
    // Holds back compact(), so indexes and element pointers stay valid while steps add or remove
    // actions.
    updating_ = true;
    // Elements added while updating (new targets) start with the next frame.
    const std::size_t n = elements_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Element* e = elements_[i];
        if (e->dead || !e->target || e->target->areActionsPaused()) continue;
        Node* target = e->target;
        // A step may drop the last other reference to the target, which is still read after it.
        target->retain();
        // Actions started during this loop are appended and wait for the next frame.
        const std::size_t count = e->actions.size();
        for (std::size_t k = 0; k < count && !e->dead; ++k) {
            if (k >= e->actions.size()) break;
            RefPtr<Action> action = e->actions[k];
            if (!action) continue;
            action->step(dt);
            if (e->dead || target->areActionsPaused()) {
                if (e->dead) break;
            }
            // If the step removed this action, its slot is already empty and stop() has run, so it
            // is not called twice.
            if (k < e->actions.size() && e->actions[k] == action.get() && action->isDone()) {
                e->actions[k].reset();
                action->stop();
                needsCompact_ = true;
            }
            // A pause made by a step holds the target's remaining actions from this frame on.
            if (target->areActionsPaused()) break;
        }
        target->release();
    }
    updating_ = false;
    if (needsCompact_) compact();
}

// Releases the actions without calling stop(), unlike the remove methods, and frees the spare
// elements too.
void ActionManager::clear() {
    for (Element* e : elements_) {
        std::vector<RefPtr<Action>> doomed;
        doomed.swap(e->actions);
        delete e;
    }
    elements_.clear();
    byTarget_.clear();
    for (Element* e : spare_) delete e;
    spare_.clear();
    needsCompact_ = false;
}

}  // namespace sprout
