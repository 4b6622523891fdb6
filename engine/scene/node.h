#pragma once
// The scene graph's node: a transform, a place among its siblings, visibility,
// opacity and colour, actions and scheduled callbacks.
//
// Transform: translate(position) * rotate(rotation, clockwise) * scale *
// translate(-anchor * contentSize). Nodes that ignore the anchor for their
// position (scenes and layers) keep their bottom-left at the position and use the
// anchor only as the pivot of rotation and scale.
//
// Children draw in (z-order, order of arrival) order. A parent retains its
// children; removing a child with cleanup stops its actions and callbacks.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"
#include "base/ref.h"

namespace sprout {

class Action;
class Renderer;
class Scene;

// Identifies a scheduled member function of a node (its member pointer's bytes).
struct SelectorKey {
    std::array<unsigned char, 16> bytes{};
    bool operator==(const SelectorKey& o) const { return bytes == o.bytes; }

    template <class T>
    static SelectorKey of(void (T::*fn)(float)) {
        static_assert(sizeof(fn) <= 16, "member pointer larger than a SelectorKey");
        SelectorKey k;
        std::memcpy(k.bytes.data(), &fn, sizeof(fn));
        return k;
    }
    // A key for callbacks that are not member functions (update(), named lambdas).
    static SelectorKey named(std::uint64_t id) {
        SelectorKey k;
        k.bytes[15] = 0xA5;  // never the last byte of a real member pointer's adjustment here
        std::memcpy(k.bytes.data(), &id, sizeof id);
        return k;
    }
};

class Node;
using SelectorInvoker = void (*)(Node* target, const SelectorKey& key, float dt);

// What a parent passes down while drawing.
struct DrawState {
    Affine toWorld;
    std::uint8_t opacity = 255;  // opacity inherited through cascading parents
    Color3B color;               // tint inherited through cascading parents
};

class Node : public Ref {
public:
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    static Node* create();
    virtual bool init() { return true; }

    // ---- geometry ----
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return size_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // ---- look ----
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    // When on, children are drawn with this node's opacity and colour applied.
    void setCascadeOpacity(bool on) { cascade_ = on; }
    bool isCascadeOpacity() const { return cascade_; }

    // ---- place in the tree ----
    int getZOrder() const { return z_; }
    void setZOrder(int z);
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    std::uint64_t getOrderOfArrival() const { return arrival_; }

    void addChild(Node* child) { addChild(child, child ? child->z_ : 0); }
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }
    void addChild(Node* child, int z, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int z);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }

    // ---- transforms ----
    const Affine& nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The content rectangle transformed into the parent's space (axis-aligned).
    // A node scaled to 0 on either axis has an empty box.
    Rect boundingBox() const;

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int numberOfRunningActions() const;

    // ---- scheduled callbacks (identified by their member function) ----
    // Scheduling a callback that is already scheduled only changes its interval;
    // its countdown goes on.
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0.f) {
        schedule(fn, interval, kRepeatForever, 0.f);
    }
    template <class T>
    void schedule(void (T::*fn)(float), float interval, unsigned repeat, float delay) {
        static_assert(std::is_base_of<Node, T>::value, "callbacks belong to nodes");
        scheduleSelector(SelectorKey::of(fn), &invokeMember<T>, interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0.f, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleSelector(SelectorKey::of(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isSelectorScheduled(SelectorKey::of(fn));
    }
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllSelectors();
    virtual void update(float) {}

    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    bool areActionsPaused() const { return actionsPaused_; }
    bool areTimersPaused() const { return timersPaused_; }
    void setActionsPaused(bool p) { actionsPaused_ = p; }

    // ---- life in a running scene ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops every action and callback of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing ----
    virtual void visit(Renderer& renderer, const DrawState& parent);
    // Draws this node's own content (not its children).
    virtual void draw(Renderer&, const DrawState&) {}

    // Number of Node objects alive (leak checks).
    static long liveNodes();

    // Set by Layer: lets input dispatch find layers without a cast per node.
    bool isLayerNode() const { return isLayer_; }

protected:
    Node();
    ~Node() override;

    void markTransformDirty() { transformDirty_ = true; }
    void markAsLayer() { isLayer_ = true; }

private:
    // What the schedule templates above come down to.
    void scheduleSelector(const SelectorKey& key, SelectorInvoker invoke, float interval,
                          unsigned repeat, float delay);
    void unscheduleSelector(const SelectorKey& key);
    bool isSelectorScheduled(const SelectorKey& key) const;

    template <class T>
    static void invokeMember(Node* target, const SelectorKey& key, float dt) {
        void (T::*fn)(float);
        std::memcpy(&fn, key.bytes.data(), sizeof(fn));
        (static_cast<T*>(target)->*fn)(dt);
    }
    void insertChild(Node* child, int z);
    void treeChangedWhileDrawn(std::size_t before) const;
    void detachChild(std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool isLayer_ = false;
    bool cascade_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int z_ = 0;
    int tag_ = -1;
    std::uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::uint32_t childChanges_ = 0;  // counts additions, removals and reorders (the draw walk checks it)
    bool running_ = false;
    bool actionsPaused_ = true;   // until the node enters a running scene
    bool timersPaused_ = true;
    mutable bool transformDirty_ = true;
    mutable Affine toParent_;
};

}  // namespace sprout
