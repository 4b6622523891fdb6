#pragma once
// A seeded monkey that plays the real game headless: the application object
// launched as on a phone, the real pictures, sounds and particle files, and a
// stream of input that mixes a player who knows the way forward (play, a
// patient, every tool dragged over its targets, next, the way out, the reward)
// with chaos (taps anywhere and on every button, drags, up to five fingers,
// back keys, background and foreground, host callbacks and messages, valid and
// broken). After every frame it checks what must always hold (see
// monkey_checks.cpp) and stops at the first failure with the seed and the step
// that reproduce it: run(Options{seed, step}) plays exactly the same steps again.

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "director/director.h"

namespace sprout {
class Renderer;
}

namespace monkey {

enum class Patients { Both, Girl, Boy };
// For test listings.
inline void PrintTo(Patients p, std::ostream* os) {
    *os << (p == Patients::Girl ? "girl" : p == Patients::Boy ? "boy" : "both");
}

struct Options {
    std::uint32_t seed = 1;
    long steps = 2000;
    Patients patients = Patients::Both;
    // Share of gestures that follow the way forward; the rest is chaos (0..1).
    double story = 0.7;
    // What the chaos may do besides touches.
    bool backKey = true;
    bool lifecycle = true;
    bool hostCallbacks = true;
    // A tour: the way forward does every optional thing once per visit (the
    // sound toggled off and on, a share, each task's work once, long enough to
    // finish a target), so a short run asks for every file the game uses.
    bool tour = false;
    // The tooth panel's choice (0..5; -1: at random).
    int thumbnail = -1;
    // When non-zero, the game's random source is seeded with it as a patient
    // is chosen: the teeth screen draws its dirt from this seed.
    std::uint32_t teethSeed = 0;
    // Ends the run early, with success, once it returns true (checked after every step).
    std::function<bool()> done;
    // Upper bounds the checks hold the engine to.
    long maxLiveNodes = 25000;
    std::size_t maxTimers = 64;
    // The surface and the fit the host asks for (show-all brings the side art).
    float width = 1024.f;
    float height = 768.f;
    sprout::ResolutionPolicy fit = sprout::ResolutionPolicy::ExactFit;
    // Where the game looks for its files (empty: the build's Resources/).
    std::vector<std::string> searchPaths;
    // The writable directory and the settings file (empty: a fresh temp
    // directory with settings in memory, as the game tests use).
    std::string writableDir;
    bool fileSettings = false;
    // The audio output ("loopback": mixed once per frame, so voices end on
    // frame time and a run is the same every time; "none", "openal"; empty:
    // whatever $SPROUT_AUDIO chooses).
    std::string audio = "loopback";
    // Draws with this renderer instead of the null one (a GL one for pixel checks).
    sprout::Renderer* renderer = nullptr;
    // Called after every checked frame; a non-empty text is a failure.
    std::function<std::string()> extraCheck;
    // Every line the game logs (the run keeps them off stderr).
    std::function<void(std::string_view)> onLog;
    // Every step as it runs, to stderr.
    bool verbose = false;
};

struct Figures {
    long steps = 0;
    std::uint64_t frames = 0;
    long sceneChanges = 0;
    std::map<std::string, long> visits;  // screen class -> times it was entered
    long peakLiveNodes = 0;
    std::size_t peakTimers = 0;
    std::size_t peakActions = 0;
    int peakVoices = 0;
    int peakFingers = 0;
    double maxFrameMs = 0.0;  // the slowest frame's engine time, wall clock
    double maxLaterFrameMs = 0.0;  // the same after the first ten seconds of play
    long slowFrames = 0;      // frames over 1/60 s (first uses of a picture or a sound among them)
    std::map<std::string, long> effects;    // sound effect file -> times played
    std::map<std::string, long> hostCalls;  // host method -> times called
    double wallSeconds = 0.0;
    long backKeys = 0, backgrounds = 0, hostCallbacks = 0, messages = 0;
    long storyGestures = 0, chaosGestures = 0;
};

struct Result {
    bool ok = true;
    std::uint32_t seed = 0;
    long step = 0;            // the step in which the failure showed (1-based)
    std::uint64_t frame = 0;  // the engine's frame count then
    std::string failure;      // what broke
    std::string state;        // the running screen's state at that moment
    std::string recent;       // the last steps before it
    std::string endState;     // the running screen's state when the run ended
    Figures figures;
    // How to play exactly the same again: "--seed S --steps N".
    std::string replay() const;
};

// Launches the game in a fresh headless engine, plays `options.steps` steps and
// leaves a clean engine behind.
Result run(const Options& options);

// Figures as lines of text with the verdict, under `title` ("seed N" when empty).
std::string report(const Result& result, const std::string& title = "");

}  // namespace monkey
