#pragma once
// What the teeth screen's two source files share (TeethScreen.cpp: layout, tasks,
// menus and the panel; TeethTools.cpp: the tools). Not for other screens.

#include <cstdio>
#include <string>

#include "audio/audio_engine.h"
#include "base/geometry.h"

namespace teeth::parts {

using sprout::Vec2;

// Far outside the window on any window shape: parked nodes can be neither seen
// nor touched. Window points, not scaled.
inline constexpr Vec2 kParked{10000.f, 10000.f};
inline constexpr Vec2 kFarAway{100000.f, 100000.f};

// The hint waits left of the window and slides in while a tool is held.
inline constexpr Vec2 kHintAtRest{-200.f, 317.f};
inline constexpr Vec2 kHintShown{139.f, 317.f};

inline constexpr const char* kPliersFrames[] = {"black_dent_remover_ani1.png", "black_dent_remover_ani2.png"};

inline std::string format(const char* pattern, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

inline sprout::AudioEngine& audioEngine() { return sprout::AudioEngine::instance(); }

}  // namespace teeth::parts
