/*
 * Keeps a finger's three design points in step: begin() sets them all, moveTo() shifts the current
 * one into the previous.
 */
#include "scene/touch.h"

namespace sprout {

Touch* Touch::create(int id) {
    auto* t = new Touch(id);
    t->autorelease();
    return t;
}

void Touch::begin(Vec2 location, Vec2 viewPoint) {
    location_ = previous_ = start_ = location;
    view_ = viewPoint;
}

void Touch::moveTo(Vec2 location, Vec2 viewPoint) {
    previous_ = location_;
    location_ = location;
    view_ = viewPoint;
}

}  // namespace sprout
