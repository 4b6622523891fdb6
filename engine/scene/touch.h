#pragma once
// One finger. Locations "in view" are the platform's surface pixels (origin top
// left); plain locations are converted into the design space (origin bottom left).

#include <vector>

#include "base/geometry.h"
#include "base/ref.h"

namespace sprout {

class Touch : public Ref {
public:
    static Touch* create(int id);
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return point_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }
    // Design space (the director's view-to-GL conversion).
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;

    // Moves the touch; the current point becomes the previous one.
    void setTouchInfo(Vec2 viewPoint);
    // A finger that just went down: every point is this one.
    void begin(Vec2 viewPoint);

private:
    explicit Touch(int id) : id_(id) {}
    int id_;
    Vec2 point_, previous_, start_;
};

// The touches of one event, as the layers receive them.
using TouchSet = std::vector<Touch*>;

}  // namespace sprout
