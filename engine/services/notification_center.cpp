/*
 * Keeps observers in one list and calls those matching a posted name in the order they were added.
 * Handlers may add or remove observers while a post is running: removal then only marks an entry
 * dead, and the outermost post() erases the marked entries once its loop is done.
 */
#include "services/notification_center.h"

#include <algorithm>

#include "base/trace.h"
#include "director/engine.h"

namespace sprout {

NotificationCenter& NotificationCenter::instance() { return Engine::current().notifications(); }

void NotificationCenter::addObserver(const void* owner, std::string_view name, Handler handler) {
    observers_.push_back(Observer{owner, std::string(name), std::move(handler)});
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name) {
    for (Observer& o : observers_)
        if (o.owner == owner && o.name == name) o.dead = true;
    // Erasing during a post would shift the entries and make its loop index skip one.
    if (!posting_)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.dead; }),
                         observers_.end());
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (Observer& o : observers_)
        if (o.owner == owner) o.dead = true;
    if (!posting_)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.dead; }),
                         observers_.end());
}

void NotificationCenter::post(std::string_view name, Ref* object) {
    if (trace::active()) trace::emit("notification", "post", trace::Fields().add("name", name).str());
    ++posting_;
    // Fixed up front, so an observer added by a handler is not called by this post.
    const std::size_t n = observers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (observers_[i].dead || observers_[i].name != name) continue;
        Handler h = observers_[i].handler;  // the handler may add observers
        h(object);
    }
    --posting_;
    // A post made from inside a handler leaves the counter above zero here, so the outer loop's
    // indices stay valid.
    if (!posting_)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.dead; }),
                         observers_.end());
}

int NotificationCenter::observerCount(std::string_view name) const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [&](const Observer& o) { return !o.dead && o.name == name; }));
}

}  // namespace sprout
