#include "scene/touch.h"

#include "director/director.h"

namespace sprout {

Touch* Touch::create(int id) {
    auto* t = new Touch(id);
    t->autorelease();
    return t;
}

Vec2 Touch::getLocation() const { return Director::instance().convertToGL(point_); }
Vec2 Touch::getPreviousLocation() const { return Director::instance().convertToGL(previous_); }
Vec2 Touch::getStartLocation() const { return Director::instance().convertToGL(start_); }

void Touch::setTouchInfo(Vec2 p) {
    previous_ = point_;
    point_ = p;
}

void Touch::begin(Vec2 p) {
    point_ = previous_ = start_ = p;
}

}  // namespace sprout
