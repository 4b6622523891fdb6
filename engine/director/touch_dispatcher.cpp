#include "director/touch_dispatcher.h"

#include <algorithm>

#include "base/log.h"
#include "director/director.h"
#include "scene/layer.h"
#include "scene/menu.h"

namespace sprout {

void TouchDispatcher::post(TouchPhase phase, const TouchPoint* points, int count) {
    if (!points || count <= 0) return;
    enqueue(phase, false, points, count);
}

void TouchDispatcher::postBackKey() { enqueue(TouchPhase::Began, true, nullptr, 0); }

void TouchDispatcher::enqueue(TouchPhase phase, bool backKey, const TouchPoint* points, int count) {
    bool firstDrop = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!backKey && coalesceMove(phase, points, count)) return;
        events_.push_back(Event{phase, backKey, static_cast<int>(points_.size()), count});
        if (count > 0) points_.insert(points_.end(), points, points + count);
        if ((events_.size() > kMaxQueuedEvents || points_.size() > kMaxQueuedPoints) && dropOldest()) {
            firstDrop = !overflowing_;
            overflowing_ = true;
        }
    }
    if (firstDrop)
        logEngine("touches: more than %zu events or %zu points wait for a frame; the oldest are dropped",
                  kMaxQueuedEvents, kMaxQueuedPoints);
}

// Under the lock. Only the last queued event is looked at: a move of exactly
// its fingers, in the same order, only moves them further.
bool TouchDispatcher::coalesceMove(TouchPhase phase, const TouchPoint* points, int count) {
    if (!holding_ || phase != TouchPhase::Moved || events_.empty()) return false;
    const Event& last = events_.back();
    if (last.backKey || last.phase != TouchPhase::Moved || last.count != count) return false;
    TouchPoint* queued = points_.data() + last.first;
    for (int i = 0; i < count; ++i)
        if (queued[i].id != points[i].id) return false;
    std::copy(points, points + count, queued);
    return true;
}

// Under the lock: drops the oldest quarter of the events, or more until the
// points are under three quarters of their cap; never the newest event.
// False when nothing could go (only one event waits).
bool TouchDispatcher::dropOldest() {
    // Points of the events from i on (a back key holds none; its `first` is
    // where the next event's points start).
    auto pointsFrom = [this](std::size_t i) { return points_.size() - static_cast<std::size_t>(events_[i].first); };
    const std::size_t keepPoints = kMaxQueuedPoints - kMaxQueuedPoints / 4;
    std::size_t drop = std::max<std::size_t>(1, events_.size() / 4);
    while (drop + 1 < events_.size() && pointsFrom(drop) > keepPoints) ++drop;
    drop = std::min(drop, events_.size() - 1);
    if (drop == 0) return false;
    const std::size_t from = points_.size() - pointsFrom(drop);
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(from));
    for (Event& e : events_) e.first -= static_cast<int>(from);
    return true;
}

void TouchDispatcher::setHolding(bool holding) {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = holding;
}

std::size_t TouchDispatcher::queuedEvents() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
}

void TouchDispatcher::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
    overflowing_ = false;
    events_.clear();
    points_.clear();
    touches_.clear();
    menus_.clear();
    layers_.clear();
    keepAlive_.clear();
    set_.clear();
}

void TouchDispatcher::cancelAll() {
    for (auto& kv : touches_)
        if (Menu* m = kv.second.menu.get()) m->cancelTouch();
    touches_.clear();
}

std::vector<TouchDispatcher::FingerDown> TouchDispatcher::fingersDown() const {
    std::vector<FingerDown> out;
    for (const auto& kv : touches_) out.push_back(FingerDown{kv.first, kv.second.touch->getLocation()});
    std::sort(out.begin(), out.end(), [](const FingerDown& a, const FingerDown& b) { return a.id < b.id; });
    return out;
}

void TouchDispatcher::collectFrom(Node* node) {
    // Reverse drawing order: the last drawn (topmost) is served first.
    const auto& kids = node->getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectFrom(*it);
    if (node->isLayerNode()) {
        auto* layer = static_cast<Layer*>(node);
        if (layer->isMenu()) menus_.push_back(static_cast<Menu*>(layer));
        else if (layer->isTouchEnabled()) layers_.push_back(layer);
    }
}

void TouchDispatcher::collect(Scene* running) {
    menus_.clear();
    layers_.clear();
    keepAlive_.clear();
    if (!running) return;
    collectFrom(running);
    // Handlers may remove nodes or replace the scene; keep everything alive
    // until the event is handled.
    for (Menu* m : menus_) keepAlive_.emplace_back(m);
    for (Layer* l : layers_) keepAlive_.emplace_back(l);
}

bool TouchDispatcher::beginsOnDesignArea(Vec2 design) const {
    // A finger put down on the side art beside the design area touches
    // nothing: its whole gesture is dropped (it never begins). A gesture that
    // began on the design area keeps all its events wherever they go.
    return Director::instance().designAreaContains(design);
}

void TouchDispatcher::dispatch(Scene* running, bool allowed) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.swap(eventsBack_);
        points_.swap(pointsBack_);
        overflowing_ = false;
    }
    RefPtr<Scene> keepScene(running);
    for (const Event& e : eventsBack_) handle(e, pointsBack_.data(), running, allowed);
    eventsBack_.clear();
    pointsBack_.clear();
    keepAlive_.clear();
    // The fingers that lifted were kept for the layers only; let them go now
    // rather than at the next touch.
    ended_.clear();
    set_.clear();
}

void TouchDispatcher::handle(const Event& e, const TouchPoint* pts, Scene* running, bool allowed) {
    if (e.backKey) {
        if (!allowed || !running) return;
        // Tree order for the back key: the screen's own layer comes first.
        std::vector<Layer*> keyLayers;
        std::vector<Node*> stack{running};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (n->isLayerNode() && static_cast<Layer*>(n)->isKeypadEnabled()) keyLayers.push_back(static_cast<Layer*>(n));
            const auto& kids = n->getChildren();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
        }
        std::vector<RefPtr<Layer>> keep(keyLayers.begin(), keyLayers.end());
        for (Layer* l : keyLayers)
            if (l->isRunning()) l->onBackKey();
        return;
    }

    set_.clear();
    ended_.clear();
    const bool began = e.phase == TouchPhase::Began;
    if (began && allowed && running) collect(running);

    const Director& director = Director::instance();
    for (int i = 0; i < e.count; ++i) {
        const TouchPoint& p = pts[e.first + i];
        // The one place a surface pixel becomes a design point: every reader
        // (menus, layers, the state dump) gets the touch's stored location.
        const Vec2 view(p.x, p.y);
        const Vec2 design = director.convertToGL(view);
        if (began && !beginsOnDesignArea(design)) continue;
        if (began) {
            auto& a = touches_[p.id];
            if (a.touch) {
                // A finger reported down twice: end what it was doing first.
                if (Menu* m = a.menu.get()) m->cancelTouch();
            }
            a.touch = Touch::create(p.id);
            a.touch->begin(design, view);
            a.scene = WeakRef<Scene>(running);
            a.menu = WeakRef<Menu>();
            if (!allowed || !running) continue;
            bool claimed = false;
            for (Menu* m : menus_) {
                if (m->claimTouch(design)) {
                    a.menu = WeakRef<Menu>(m);
                    claimed = true;
                    break;
                }
            }
            if (!claimed) set_.push_back(a.touch.get());
            continue;
        }

        auto it = touches_.find(p.id);
        if (it == touches_.end()) continue;  // never began (or began before a reset)
        Active& a = it->second;
        a.touch->moveTo(design, view);
        const bool sameScene = a.scene.get() == running && running;
        const bool finished = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
        if (allowed && sameScene) {
            if (Menu* m = a.menu.get()) {
                RefPtr<Menu> keep(m);
                if (e.phase == TouchPhase::Moved) m->trackTouch(design);
                else if (e.phase == TouchPhase::Ended) m->endTouch(design);
                else m->cancelTouch();
            } else {
                set_.push_back(a.touch.get());
            }
        } else if (Menu* m = a.menu.get()) {
            m->cancelTouch();
        }
        if (finished) {
            // The set still refers to the touch: keep it alive for the layers.
            ended_.emplace_back(a.touch.get());
            touches_.erase(it);
        }
    }

    if (set_.empty() || !allowed || !running) return;
    if (!began) collect(running);
    // Touches of the set may be erased from touches_ above; they live in ended_.
    for (Layer* l : layers_) {
        if (!l->isRunning() || !l->isTouchEnabled()) continue;
        switch (e.phase) {
            case TouchPhase::Began: l->onTouchesBegan(set_); break;
            case TouchPhase::Moved: l->onTouchesMoved(set_); break;
            case TouchPhase::Ended: l->onTouchesEnded(set_); break;
            case TouchPhase::Cancelled: l->onTouchesCancelled(set_); break;
        }
    }
}

}  // namespace sprout
