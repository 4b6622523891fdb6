/*
 * Builds the running screen's state as one JSON string. The scene's first child that can describe
 * itself is handed an empty ScreenState, its add calls append name and value pairs to one growing
 * string, and json wraps that string with the class name. The scene's own data and the fingers
 * down are then spliced in before the closing brace. The text is never parsed or checked, so it
 * stays valid only while each key is followed by exactly one value.
 */
#include "ScreenState.h"

#include <cmath>
#include <cstdio>

#include "base/trace.h"
#include "director/director.h"
#include "render/texture.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

using namespace sprout;

namespace {
// JSON has no NaN or infinity, so both become null. Nine significant digits are enough to read a
// float back exactly; a double may lose its last digits.
std::string num(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
}  // namespace

// The comma goes before every key but the first, so no call needs to know whether another follows.
// A name added twice is written twice.
void ScreenState::key(const char* name) {
    if (!body_.empty()) body_.push_back(',');
    trace::appendJsonString(body_, name);
    body_.push_back(':');
}

void ScreenState::add(const char* name, int v) { key(name); body_ += std::to_string(v); }
void ScreenState::add(const char* name, unsigned v) { key(name); body_ += std::to_string(v); }
void ScreenState::add(const char* name, bool v) { key(name); body_ += v ? "true" : "false"; }
void ScreenState::add(const char* name, float v) { key(name); body_ += num(v); }
void ScreenState::add(const char* name, double v) { key(name); body_ += num(v); }
// The value has to be a std::string already: a bare literal would convert to bool sooner than to a
// string and be written as true.
void ScreenState::add(const char* name, const std::string& v) { key(name); trace::appendJsonString(body_, v); }
void ScreenState::add(const char* name, Vec2 v) {
    key(name);
    body_ += "[" + num(v.x) + "," + num(v.y) + "]";
}
void ScreenState::add(const char* name, Size v) {
    key(name);
    body_ += "[" + num(v.width) + "," + num(v.height) + "]";
}

std::string ScreenState::describeNode(const Node* n) {
    if (!n) return "null";
    std::string out = "{";
    out += "\"picture\":";
    // A menu item shows its normal picture.
    const auto* sprite = dynamic_cast<const Sprite*>(n);
    // This replaces whatever the cast above gave; an item without a normal image ends up with a
    // null picture.
    if (const auto* item = dynamic_cast<const MenuItemSprite*>(n)) sprite = item->getNormalImage();
    if (sprite && sprite->getTexture()) trace::appendJsonString(out, sprite->getTexture()->name());
    else out += "null";
    const Vec2 p = n->getPosition();
    out += ",\"position\":[" + num(p.x) + "," + num(p.y) + "]";
    out += ",\"scale\":[" + num(n->getScaleX()) + "," + num(n->getScaleY()) + "]";
    out += ",\"rotation\":" + num(n->getRotation());
    out += ",\"opacity\":" + std::to_string(n->getOpacity());
    out += std::string(",\"visible\":") + (n->isVisible() ? "true" : "false");
    out += ",\"z\":" + std::to_string(n->getZOrder());
    out += "}";
    return out;
}

void ScreenState::add(const char* name, const Node* node) {
    key(name);
    body_ += describeNode(node);
}

// Null entries are written as null rather than skipped, so an index in the output matches the
// index in the array. A count of 0 gives an empty array.
void ScreenState::addNodes(const char* name, const Node* const* nodes, int count) {
    key(name);
    body_.push_back('[');
    for (int i = 0; i < count; ++i) {
        if (i) body_.push_back(',');
        body_ += describeNode(nodes[i]);
    }
    body_.push_back(']');
}

std::string ScreenState::json(const std::string& screenClass) const {
    std::string out = "{\"class\":";
    trace::appendJsonString(out, screenClass);
    out += ",\"fields\":{" + body_ + "}}";
    return out;
}

const DescribedScreen* describedScreenOf(const Scene* scene) {
    if (!scene) return nullptr;
    // Only direct children are looked at, in the order the scene holds them; a screen nested
    // deeper is not found.
    for (const Node* child : scene->getChildren())
        if (auto* d = dynamic_cast<const DescribedScreen*>(child)) return d;
    return nullptr;
}

namespace {
// The running scene's name, anchor and scale (the view squeeze works on them).
std::string sceneJson(const Scene* scene) {
    if (!scene) return "null";
    std::string out = "{\"name\":";
    trace::appendJsonString(out, scene->getName());
    const Vec2 a = scene->getAnchorPoint();
    out += ",\"anchor\":[" + num(a.x) + "," + num(a.y) + "]";
    out += ",\"scale\":[" + num(scene->getScaleX()) + "," + num(scene->getScaleY()) + "]";
    out += std::string(",\"transition\":") + (scene->isTransition() ? "true" : "false");
    out += "}";
    return out;
}

// The fingers down, by id, at their design points: [{"id":0,"at":[x,y]}, ...].
std::string fingersJson() {
    std::string out = "[";
    for (const auto& f : Director::instance().getTouchDispatcher().fingersDown()) {
        // The text starts as the opening bracket alone, so a length above 1 means an entry already
        // stands before this one.
        if (out.size() > 1) out += ",";
        out += "{\"id\":" + std::to_string(f.id) + ",\"at\":[" + num(f.location.x) + "," + num(f.location.y) + "]}";
    }
    return out + "]";
}
}  // namespace

std::string runningScreenState() {
    const Scene* scene = Director::instance().getRunningScene();
    const DescribedScreen* screen = describedScreenOf(scene);
    std::string out;
    if (!screen) {
        out = "{\"class\":null,\"fields\":{}}";
    } else {
        ScreenState s;
        screen->describe(s);
        out = s.json(screen->screenClass());
    }
    // {"class": ..., "fields": {...}, "scene": {...}, "touches": [...]}
    out.pop_back();
    // With the outer brace dropped above, these members join the same object and the last brace
    // closes it again. Without a running scene, "scene" is null but the touches are still listed.
    out += ",\"scene\":" + sceneJson(scene) + ",\"touches\":" + fingersJson() + "}";
    return out;
}
