/*
 * Declares a registry that calls handlers by notification name, with an owner pointer as the
 * removal key.
 */
#pragma once
// Named notifications with observers (rendering thread).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sprout {

class Ref;

class NotificationCenter {
public:
    static NotificationCenter& instance();
    using Handler = std::function<void(Ref* object)>;

    // `owner` identifies the observer for removal.
    void addObserver(const void* owner, std::string_view name, Handler handler);
    // Takes out all entries with this owner and name; an owner registered twice loses both.
    void removeObserver(const void* owner, std::string_view name);
    void removeAllObservers(const void* owner);
    void post(std::string_view name, Ref* object = nullptr);
    int observerCount(std::string_view name) const;
    void clear() { observers_.clear(); }

private:
    struct Observer {
        const void* owner;
        std::string name;
        Handler handler;
        bool dead = false;
    };
    std::vector<Observer> observers_;
    // Number of post() calls now on the stack; above zero, entries are marked dead instead of
    // erased.
    int posting_ = 0;
};

}  // namespace sprout
