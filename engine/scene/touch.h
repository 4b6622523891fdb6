#pragma once
// One finger. Its locations are design points (1024 x 768, origin bottom left,
// y up), converted once when the touch dispatcher hands the event on; the
// surface pixel it came from (origin top left) is kept beside them.

#include <vector>

#include "base/geometry.h"
#include "base/ref.h"

namespace sprout {

class Touch : public Ref {
public:
    static Touch* create(int id);
    int getId() const { return id_; }
    // Design space.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // The surface pixel of the latest event, as the platform reported it.
    Vec2 getLocationInView() const { return view_; }

    // A finger that just went down: every location is this one.
    void begin(Vec2 location, Vec2 viewPoint);
    // Moves the touch; the current location becomes the previous one.
    void moveTo(Vec2 location, Vec2 viewPoint);

private:
    explicit Touch(int id) : id_(id) {}
    int id_;
    Vec2 location_, previous_, start_;
    Vec2 view_;
};

// The touches of one event, as the layers receive them.
using TouchSet = std::vector<Touch*>;

}  // namespace sprout
