#pragma once
// A screen's fields by name, as one JSON object: what the scripted runner's
// `state` command writes to the trace and what tests and reviews read.

#include <string>
#include <vector>

#include "base/geometry.h"

namespace sprout {
class Node;
class Scene;
}

class ScreenState {
public:
    void add(const char* name, int v);
    void add(const char* name, unsigned v);
    void add(const char* name, bool v);
    void add(const char* name, float v);
    void add(const char* name, double v);
    void add(const char* name, const std::string& v);
    void add(const char* name, sprout::Vec2 v);
    void add(const char* name, sprout::Size v);
    // A node as its picture, position, x and y scale, rotation, opacity,
    // visibility and z-order (null when there is none).
    void add(const char* name, const sprout::Node* node);
    void addNodes(const char* name, const sprout::Node* const* nodes, int count);
    template <class T, std::size_t N>
    void addNodes(const char* name, T* const (&nodes)[N]) {
        const sprout::Node* list[N];
        for (std::size_t i = 0; i < N; ++i) list[i] = nodes[i];
        addNodes(name, list, static_cast<int>(N));
    }

    // {"class": ..., "fields": {...}}
    std::string json(const std::string& screenClass) const;
    static std::string describeNode(const sprout::Node* node);

private:
    void key(const char* name);
    std::string body_;
};

// Screens that can describe themselves.
class DescribedScreen {
public:
    virtual ~DescribedScreen() = default;
    virtual const char* screenClass() const = 0;
    virtual void describe(ScreenState& out) const = 0;
};

// The described screen shown by `scene` (its first child that describes itself), or null.
const DescribedScreen* describedScreenOf(const sprout::Scene* scene);
// The running screen's state as JSON: {"class", "fields", "scene"} where
// "scene" gives the running scene's name, anchor, scale and whether it is a
// transition, and "touches" the fingers down with their ids and design points
// ("class" is null when no screen describes itself).
std::string runningScreenState();
