#pragma once
// Delivers touches and the back key to the running scene.
//
// Platform threads post raw events (surface pixels, origin top left); the
// director dispatches them once per frame on the rendering thread, where each
// point is converted into the design space once and stored in its Touch. Menus are
// served first, topmost first: a menu that claims a touch keeps it for the
// whole gesture and no layer sees it. Every touch-enabled layer then receives
// the remaining touches of the event as one set. A gesture belongs to the scene
// it began in: after a scene change its later events are dropped. While a
// transition runs nothing is dispatched. Under show-all a touch that begins
// on the bands beside the design area is dropped with its whole gesture.
//
// The queue is bounded. While held (the frame loop stands) a move of the same
// fingers as the last queued event replaces that event's points instead of
// queueing another. At most kMaxQueuedEvents events and kMaxQueuedPoints points
// wait at any time; beyond that the oldest quarter is dropped (one log line per
// overflow), so a flood costs little per event and the first frame after it
// dispatches a bounded amount.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/geometry.h"
#include "base/ref.h"
#include "base/weak.h"
#include "scene/touch.h"

namespace sprout {

class Layer;
class Menu;
class Scene;
class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    int id;
    float x;  // surface pixels
    float y;
};

class TouchDispatcher {
public:
    static constexpr std::size_t kMaxQueuedEvents = 256;
    static constexpr std::size_t kMaxQueuedPoints = 4096;

    // Any thread.
    void post(TouchPhase phase, const TouchPoint* points, int count);
    void postBackKey();
    // Set while the frame loop stands: moves of the same fingers coalesce.
    void setHolding(bool holding);
    // Events waiting for dispatch.
    std::size_t queuedEvents();

    // Rendering thread: dispatches everything posted since the last call.
    void dispatch(Scene* running, bool allowed);
    // Forgets every touch in progress (menus stop tracking them).
    void cancelAll();
    // Drops queued events and touch state (a fresh process).
    void reset();
    int touchesDown() const { return static_cast<int>(touches_.size()); }
    // The fingers down now, by id, with their latest design points
    // (rendering thread; for state dumps, not for the frame).
    struct FingerDown {
        int id;
        Vec2 location;
    };
    std::vector<FingerDown> fingersDown() const;

private:
    struct Event {
        TouchPhase phase;
        bool backKey;
        int first;
        int count;
    };
    struct Active {
        RefPtr<Touch> touch;
        WeakRef<Scene> scene;
        WeakRef<Menu> menu;  // the menu that claimed it, if any
    };
    void enqueue(TouchPhase phase, bool backKey, const TouchPoint* points, int count);
    bool coalesceMove(TouchPhase phase, const TouchPoint* points, int count);
    bool dropOldest();
    void handle(const Event& e, const TouchPoint* pts, Scene* running, bool allowed);
    void collect(Scene* running);
    bool beginsOnDesignArea(Vec2 design) const;
    void collectFrom(Node* node);

    std::mutex mutex_;
    bool holding_ = false;
    bool overflowing_ = false;  // this backlog's overflow was logged
    std::vector<Event> events_, eventsBack_;
    std::vector<TouchPoint> points_, pointsBack_;
    std::unordered_map<int, Active> touches_;

    // Reused each event so dispatching allocates nothing in steady state.
    std::vector<Menu*> menus_;
    std::vector<Layer*> layers_;
    std::vector<RefPtr<Node>> keepAlive_;
    std::vector<RefPtr<Touch>> ended_;
    TouchSet set_;
};

}  // namespace sprout
