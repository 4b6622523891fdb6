#include "scene/layer.h"

#include "director/director.h"

namespace sprout {

Layer::Layer() {
    markAsLayer();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

}  // namespace sprout
