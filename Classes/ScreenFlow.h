#pragma once
// Every way between the game's screens, in one table. A screen that leaves asks
// the flow for its way out (`go`); the table names the target screen's factory
// and the transition, so no screen includes another. The patient is carried by
// the twin that is opened: each girl screen leads to the girl's next screen and
// each boy screen to the boy's.

#include <cstdint>

namespace sprout {
class Scene;
}

namespace flow {

// The screen classes, one each.
enum class ScreenId : std::uint8_t {
    SplashActivity,
    HelloWorld,
    Level_Screen,
    Dent_View,
    Dent_View_Boy,
    Tongue_view,
    Tongue_view_Boy,
    Normal_View_Done,
    Normal_View_Done_Boy,
};

// What makes a screen leave.
enum class Trigger : std::uint8_t {
    Play,          // the play button (splash: a touch ending on it; home: one beginning on it)
    Girl,          // patient selection: the girl, once her wait is over
    Boy,           // patient selection: the boy, once his wait is over
    Home,          // a home button or picture
    Level,         // the level button of a treatment screen
    Back,          // the back key
    HostMessage,   // the host message "ChangeLabelSelector"
    NextView,      // the teeth screen's way to the tongue, once the braces are fitted
    TreatmentEnd,  // the tongue treatment ends (the mouth freshener is let go of)
};

enum class Transition : std::uint8_t { None, Fade, ProgressInOut };

// One way: from a screen, on a trigger, to a screen, with a transition of
// `seconds` (none: the change is immediate).
struct Way {
    ScreenId from;
    Trigger trigger;
    ScreenId to;
    Transition transition;
    float seconds;
};

// The table itself, and its length.
const Way* ways();
int wayCount();

// The way out of `from` on `trigger`, or null when the screen has none.
const Way* find(ScreenId from, Trigger trigger);
// The class name of a screen, as its scene and state dump are named.
const char* nameOf(ScreenId id);
// A freshly built scene of `id` (its factory).
sprout::Scene* build(ScreenId id);
// The first scene of every process start.
sprout::Scene* first();

// Takes the way out of `from` on `trigger`: builds the target's scene and asks the
// director to replace the running scene with it (through its transition). A way
// the table does not have is logged and changes nothing. True when a way was taken.
bool go(ScreenId from, Trigger trigger);

}  // namespace flow
