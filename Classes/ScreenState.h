#pragma once
// A screen's fields by name, as one JSON object: what the scripted runner's
// `state` command writes to the trace and what tests and reviews read.

#include <cstddef>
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
    // Lists of nodes, fixed or sized by the patient, as arrays of nodes.
    template <class T, std::size_t N>
    void add(const char* name, T* const (&nodes)[N]) {
        addNodes(name, nodes);
    }
    template <class T>
    void add(const char* name, const std::vector<T*>& nodes) {
        std::vector<const sprout::Node*> list(nodes.begin(), nodes.end());
        addNodes(name, list.data(), static_cast<int>(list.size()));
    }

    // {"class": ..., "fields": {...}}
    std::string json(const std::string& screenClass) const;
    static std::string describeNode(const sprout::Node* node);

private:
    void key(const char* name);
    std::string body_;
};

// A screen's fields as one list, written once beside the class:
//
//   #define MY_SCREEN_FIELDS(F, C) F(int, task_number) F(SixSprites, cavities) C(int, pliers_locked, patient_.locksPliers)
//
// F is a field every screen of the class dumps, C one dumped only where the
// condition holds (a field one twin's dump lacks). SCREEN_FIELDS declares the
// members from the list, zero-filled, in its order; SCREEN_DUMP writes them to
// the state dump in the same order. A field cannot be declared and not dumped.
// A type with a comma in it gets a one-word alias first (a macro argument).
template <class T, std::size_t N>
using Nodes = T* [N];

#define SCREEN_FIELD_DECLARE_(type, name) type name{};
#define SCREEN_FIELD_DECLARE_IF_(type, name, shown) type name{};
#define SCREEN_FIELD_DUMP_(type, name) out.add(#name, name);
#define SCREEN_FIELD_DUMP_IF_(type, name, shown) \
    if (shown) out.add(#name, name);
#define SCREEN_FIELDS(LIST) LIST(SCREEN_FIELD_DECLARE_, SCREEN_FIELD_DECLARE_IF_)
// Inside describe(ScreenState& out).
#define SCREEN_DUMP(LIST) LIST(SCREEN_FIELD_DUMP_, SCREEN_FIELD_DUMP_IF_)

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
