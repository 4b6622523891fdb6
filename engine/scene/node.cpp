/*
 * Implements the scene graph: cached transforms, a child list kept in drawing order, entry to and
 * exit from a running scene, and the recursive draw walk. Actions and timers live in the
 * director's managers; the node forwards to them with itself as target. Changes to the child list
 * go through insertChild(), detachChild() or reorderChild(), which count them so that visit() can
 * notice one. The hooks for entering and leaving walk retained snapshots, because they may change
 * the tree.
 */
#include "scene/node.h"

#include <algorithm>
#include <cassert>
#include <atomic>
#include <cmath>

#include "actions/action.h"
#include "base/log.h"
#include "actions/action_manager.h"
#include "director/director.h"
#include "director/scheduler.h"

namespace sprout {

namespace {
std::atomic<long> g_liveNodes{0};
// Shared by all nodes, so arrival numbers rise across the whole program and not just within one
// parent.
std::uint64_t g_arrival = 0;
// One key serves every node's update(); the scheduler tells nodes apart by their target.
const SelectorKey kUpdateKey = SelectorKey::named(0x5550444154450001ull);

void invokeUpdate(Node* n, const SelectorKey&, float dt) { n->update(dt); }
}  // namespace

Node* Node::create() {
    auto* n = new Node;
    n->autorelease();
    return n;
}

Node::Node() { g_liveNodes.fetch_add(1, std::memory_order_relaxed); }

Node::~Node() {
    // Nothing may outlive the node and call back into it.
    Director::instance().getActionManager().removeAllActionsFromTarget(this);
    Director::instance().getScheduler().unscheduleAll(this);
    for (Node* c : children_) {
        // A child that someone else still holds outlives this node, so its parent pointer must be
        // cleared before the release.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    g_liveNodes.fetch_sub(1, std::memory_order_relaxed);
}

long Node::liveNodes() { return g_liveNodes.load(std::memory_order_relaxed); }

// ---- geometry ----

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}

void Node::setContentSize(Size s) {
    size_ = s;
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

// Rebuilt only when a setter has marked it dirty. The returned reference is to the cached matrix,
// which a later rebuild overwrites.
const Affine& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        const Vec2 ap = getAnchorPointInPoints();
        // Clockwise rotation in a y-up space.
        const float rad = degreesToRadians(rotation_);
        const float c = std::cos(rad), s = std::sin(rad);
        Affine t;
        t.a = c * scaleX_;
        // At 90 degrees a is 0 and b is -1, so the node's x axis points down, which is clockwise.
        t.b = -s * scaleX_;
        t.c = s * scaleY_;
        t.d = c * scaleY_;
        // Position (100, 50), size 40 by 20, centre anchor and scale 2 put the bottom-left corner
        // at (60, 30). When the anchor is ignored, the origin becomes (120, 60) and the corner
        // (80, 40); at scale 1 it would be the position itself.
        Vec2 origin = position_;
        if (ignoreAnchor_) origin += ap;
        // translate(origin) * R * S * translate(-ap)
        t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
        t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
        toParent_ = t;
        transformDirty_ = false;
    }
    return toParent_;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform is applied to a point
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    if (scaleX_ == 0.f || scaleY_ == 0.f) return Rect(position_, Size());
    return nodeToParentTransform().applyToRect(Rect(0.f, 0.f, size_.width, size_.height));
}

// ---- tree ----

void Node::setZOrder(int z) {
    // Goes through the parent because the child list is sorted by z-order; writing z_ alone would
    // break that order.
    if (parent_) parent_->reorderChild(this, z);
    else z_ = z;
}

// Needs the list already sorted by z-order. Inserting 0 into -1, 0, 0, 2 lands just before the 2,
// so equal children stay in order of arrival.
void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    child->arrival_ = ++g_arrival;
    ++childChanges_;
    // Stable: after every child with a z-order not above this one.
    auto it = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Node* n) { return zz < n->z_; });
    children_.insert(it, child);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        logEngine("addChild: the node already has a parent; ignored");
        return;
    }
    // This reference belongs to the child list and is given back in detachChild() or the
    // destructor.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, z);
    // In a running parent the child enters at once, after it is linked, so its hooks can already
    // use getParent(). Otherwise it enters with the parent's own onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The child leaves the list first, so the index is not needed once hooks run. Its parent pointer
// lasts through onExit() and cleanup(), and the release comes last because it may destroy the
// child.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    ++childChanges_;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Removes from the back and tests the list afresh each time, so a child added by an exit hook is
// removed too.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// Moves the child without onExit(), onEnter() or a change of its reference count. It gets a new
// arrival number, so even with an unchanged z it goes behind its equals in the list and draws
// above them.
void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, z);
}

// Looks at direct children only; when tags repeat, the first in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::instance().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::instance().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::instance().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::instance().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return Director::instance().getActionManager().getActionByTag(tag, this); }
int Node::numberOfRunningActions() const {
    return Director::instance().getActionManager().numberOfRunningActionsInTarget(this);
}

// ---- scheduling ----

void Node::scheduleSelector(const SelectorKey& key, SelectorInvoker invoke, float interval, unsigned repeat,
                            float delay) {
    Director::instance().getScheduler().schedule(this, key, invoke, interval, repeat, delay);
}

void Node::unscheduleSelector(const SelectorKey& key) { Director::instance().getScheduler().unschedule(this, key); }

bool Node::isSelectorScheduled(const SelectorKey& key) const {
    return Director::instance().getScheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() { scheduleSelector(kUpdateKey, &invokeUpdate, 0.f, kRepeatForever, 0.f); }
void Node::unscheduleUpdate() { unscheduleSelector(kUpdateKey); }
void Node::unscheduleAllSelectors() { Director::instance().getScheduler().unscheduleAll(this); }

void Node::pauseSchedulerAndActions() {
    // Sets flags on this node alone; children are paused by their own onExit().
    actionsPaused_ = true;
    timersPaused_ = true;
}

void Node::resumeSchedulerAndActions() {
    actionsPaused_ = false;
    timersPaused_ = false;
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the walk, so a child added during it enters through addChild(). The running_ test
    // below keeps a child from entering twice.
    running_ = true;
    resumeSchedulerAndActions();
    // A child's onEnter may add or remove siblings; walk by index over a snapshot.
    std::vector<Node*> snapshot(children_.begin(), children_.end());
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot) {
        // A hook of an earlier sibling may have removed this child; the snapshot's reference keeps
        // the pointer valid for the test.
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot(children_.begin(), children_.end());
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
        c->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by their hooks does not enter a scene
    // that is being left.
    running_ = false;
    std::vector<Node*> snapshot(children_.begin(), children_.end());
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot) {
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    // The index and the size are read anew each round, so a list that changes in an override
    // leaves no stale iterator.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const DrawState& parent) {
    if (!visible_) return;
    DrawState mine;
    mine.toWorld = parent.toWorld * nodeToParentTransform();
    // Multiplies the two as fractions of 255, rounded: 128 under 128 gives 64. A parent at 255
    // changes nothing, so the sum is skipped.
    mine.opacity = parent.opacity == 255 ? opacity_
                                         : static_cast<std::uint8_t>((opacity_ * parent.opacity + 127) / 255);
    mine.color = Color3B{static_cast<std::uint8_t>((color_.r * parent.color.r + 127) / 255),
                         static_cast<std::uint8_t>((color_.g * parent.color.g + 127) / 255),
                         static_cast<std::uint8_t>((color_.b * parent.color.b + 127) / 255)};
    // What children inherit: this node's opacity and colour only when it cascades.
    DrawState forChildren;
    forChildren.toWorld = mine.toWorld;
    // A node that does not cascade also cuts off what it inherited itself: its children start
    // again from full opacity and the default tint.
    forChildren.opacity = cascade_ ? mine.opacity : 255;
    forChildren.color = cascade_ ? mine.color : Color3B{};

    // Drawing does not change the tree: a child list that changes while it is
    // walked (a child added, removed or reordered) is a bug. It is logged each
    // time, stops in a debug build, and otherwise ends this node's walk for the
    // frame (what is left is drawn next frame); the walk never reads past the
    // list or visits a child twice. A hidden child is passed over here, as its
    // own walk would return at once: it draws nothing and changes nothing.
    std::size_t i = 0;
    const std::size_t n = children_.size();
    const std::uint32_t changes = childChanges_;
    // Negative z-orders stand first in the sorted list and draw behind this node; the second loop
    // goes on from the same index.
    for (; i < n && children_[i]->z_ < 0; ++i) {
        Node* child = children_[i];
        if (!child->visible_) continue;
        child->visit(renderer, forChildren);
        // Compares the counter and not the size, since a reorder, or one removal plus one
        // addition, leaves the size as it was.
        if (childChanges_ != changes) return treeChangedWhileDrawn(n);
    }
    draw(renderer, mine);
    if (childChanges_ != changes) return treeChangedWhileDrawn(n);
    for (; i < n; ++i) {
        Node* child = children_[i];
        if (!child->visible_) continue;
        child->visit(renderer, forChildren);
        if (childChanges_ != changes) return treeChangedWhileDrawn(n);
    }
}

void Node::treeChangedWhileDrawn(std::size_t before) const {
    logEngine("scene: the children of a node changed while it was drawn (%zu, now %zu); the rest of its walk "
              "is skipped this frame",
              before, children_.size());
    assert(!"the scene graph changed while it was drawn");
}

}  // namespace sprout
