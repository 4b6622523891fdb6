#pragma once
// The one way twin screens are made: a shared implementation `Screen`, built
// with its patient's row (`Screen::Patient`, handed over by `row`), and a thin
// class per patient that bears the screen's own name and factory:
//
//   class Dent_View : public screen::Twin<Dent_View, teeth::TeethScreen, &teeth::girl> {};

#include "ScreenCommon.h"
#include "ScreenFlow.h"

namespace screen {

template <class Self, class Screen, const typename Screen::Patient& (*row)()>
class Twin : public Screen {
public:
    Twin() : Screen(row()) {}
    // A new scene holding one new screen (none if its creation fails).
    static sprout::Scene* scene() { return sceneWith<Self>(flow::nameOf(row().id)); }
    // One new screen, handed to the release pool; null if its creation fails.
    static Self* create() { return createLayer<Self>(); }
};

}  // namespace screen
