#pragma once
// The two patients of the teeth screen as data: everything in which the girl's
// screen (`Dent_View`) and the boy's (`Dent_View_Boy`) differ, one row each
// (TeethPatients.cpp). The screen itself (TeethScreen.h) is one implementation
// that reads its patient's row.
//
// Positions are design points (1024 x 768, origin bottom left); they are scaled
// by the screen's fx and fy when placed.

#include <cstdint>

#include "ScreenFlow.h"
#include "base/geometry.h"

namespace teeth {

using sprout::Vec2;

// How a fresh 32-bit random value becomes a choice: "r mod n" or "r and n".
struct Draw {
    enum Kind : std::uint8_t { Mod, Mask };
    Kind kind;
    std::uint32_t n;
    constexpr int apply(std::uint32_t r) const {
        return static_cast<int>(kind == Mod ? r % n : (r & n));
    }
};
constexpr Draw mod(std::uint32_t n) { return {Draw::Mod, n}; }
constexpr Draw mask(std::uint32_t n) { return {Draw::Mask, n}; }

// One foam bubble: where it sits and its size factor k (scale s * k). A factor
// of 0 keeps the plain fx, fy scale.
struct Bubble {
    float x, y, k;
};

// A run of rows of a table whose length differs between the patients.
template <class T>
struct Rows {
    const T* first = nullptr;
    int count = 0;
    template <std::size_t N>
    constexpr Rows(const T (&rows)[N]) : first(rows), count(static_cast<int>(N)) {}
    constexpr Rows() = default;
    constexpr const T& operator[](int i) const { return first[i]; }
    constexpr const T* begin() const { return first; }
    constexpr const T* end() const { return first + count; }
};

// Shared by both patients.
struct Common {
    // Where the tooth panel's six choices stand and how long each takes to grow.
    static constexpr Vec2 kThumbnailAt[6] = {{412, 577}, {621, 578}, {415, 430},
                                             {627, 431}, {418, 294}, {631, 295}};
    static constexpr float kThumbnailGrow[6] = {0.5f, 0.56f, 0.6f, 0.62f, 0.7f, 0.72f};
};

struct Patient {
    flow::ScreenId id;  // the screen class (its name in the state dump and the flow)
    const char* closedMouth;
    const char* openMouth;
    Vec2 soundButtonAt;
    Vec2 settingsButtonAt;
    const char* waterFrame;
    const char* lips[3];

    // Upper row left to right, then the lower row.
    int upperTeeth;
    const char* upperTooth;
    const char* lowerTooth;
    Rows<Vec2> teethAt;
    // The boy's enamel highlights; the girl has none.
    int upperWhiteTeeth;
    const char* upperWhiteTooth;
    const char* lowerWhiteTooth;
    Rows<Vec2> whiteTeethAt;

    int shelfZ;
    const char* blackTooth;
    Vec2 blackTeethAt[3];
    // Tooth numbers under black teeth 1, 2, 3.
    int blackToothOver[3];
    // Hit areas of black teeth 1, 2, 3.
    Vec2 blackToothProbeAt[3];

    Vec2 cavityAt[6];
    // Cavity variant 0 shows these two (0-based).
    int cavityVariant0[2];

    Draw blackDotDraws[3];
    Draw redDotDraws[4];
    Draw germDraws[3];

    Rows<Bubble> bubbles;

    const char* toolProbe;
    const char* braces[2];
    Vec2 upperBracesFitAt;
    Vec2 lowerBracesFitAt;
    const char* thumbnail;
    const char* extraTooth;

    // The spray works while its point is above this height.
    float sprayAbove;

    // Behaviour that differs.
    bool locksPliers;             // `pliers_locked` exists (and is dumped)
    bool panelOpenReturnsPliers;  // else the panel's closing does
    bool parkProbeAtEveryTouchEnd;
    bool dotRemoverTakesProbe;    // probe to (517, 135) at pick-up
    bool waterReleaseStopsAll;
    bool blackDot5MissPauses;
};

const Patient& girl();
const Patient& boy();

}  // namespace teeth
