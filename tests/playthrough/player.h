#pragma once
// A player that plays the whole treatment the way a child would, only exactly:
// the application object launched headless with the real pictures, sounds and
// particle files, then the splash, the home screen, the patient, the nine teeth
// tasks, the three tongue tasks, the finished screen with its reward and the
// way home. It reads where every cavity, bubble, germ, black tooth, dot and
// stain is from the running screen and drags each tool so that its working
// point lands there, holding on until the screen shows the task done (or a
// limit of moves runs out, which the checks then report).
//
// Every touch and every wait goes through the engine's input queue one frame
// at a time, exactly as the scripted runner plays a script; the player writes
// what it did as runner lines, so the same play can be replayed by the game
// binary (`dentist --headless --script FILE`).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"

class AppDelegate;

namespace sprout {
class HeadlessRuntime;
class Node;
}  // namespace sprout

namespace playthrough {

using sprout::Vec2;

enum class Patient { Girl, Boy };

// The points of the play at which the player stops to let the caller look.
enum class Stage {
    Splash,          // the first screen
    Home,            // play tapped; the home screen has asked for the more-games button
                     // (and its sound toggle was pressed when the play is without sound)
    Patients,        // patient selection, the characters in place
    Teeth,           // the patient tapped, the fade over: the teeth screen as made
    Drill,           // task 1: every cavity burst
    Brush,           // task 2: every bubble full of foam
    Rinse,           // task 3: the foam washed off, the mouth full of water
    Germs,           // task 4: every germ killed
    Pliers,          // task 5: every black tooth replaced through the tooth panel
    BlackDots,       // task 6
    RedDots,         // task 7
    Suction,         // task 8: the water sucked out
    Braces,          // task 9: both braces fitted, the way out shown
    Tongue,          // the tongue screen as made
    TongueCavities,  // tongue task 1
    Stains,          // tongue task 2
    Freshener,       // tongue task 3 released: the finished screen after its transition
    Reward,          // the give-me hand tapped, the hands in
    HomeAgain,       // the home picture tapped
};
constexpr int kStages = static_cast<int>(Stage::HomeAgain) + 1;
// A short name for file names and messages ("drill", "red-dots", ...).
const char* stageName(Stage stage);

struct Options {
    Patient patient = Patient::Girl;
    // Seeds the random source just before the patient is tapped: the teeth
    // screen's layout.
    std::uint32_t seed = 1;
    // The first replacement tooth chosen in the panel (later ones follow on).
    int firstThumbnail = 0;
    // Switches the sound off with the home screen's toggle before playing on.
    bool soundOff = false;
};

class Player {
public:
    // Called after each stage with the index of the first trace event the
    // stage recorded (in the runtime's recorder).
    using Observer = std::function<void(Stage, std::size_t firstEvent)>;

    Player(sprout::HeadlessRuntime& rt, Options options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plays everything from the launch to the home screen again. Stops early
    // when a screen the play needs does not show up (the observer has then
    // seen the stages reached).
    void play(const Observer& observer);
    // Then plays again from the home screen, for this patient and seed: patient
    // selection to the home screen once more (the stages from Patients on).
    void playAgain(Options options, const Observer& observer);

    // The stages reached so far.
    int stagesReached() const { return reached_; }
    // Frames run since the launch.
    long frames() const { return frames_; }
    // Touch moves sent.
    long moves() const { return moves_; }

    // What the player did, as lines of the scripted runner: a `state` after
    // every stage, and a `shot` ("NN-patient-name.png") of each task at work.
    const std::vector<std::string>& script();

    // Why the play stopped early ("" when it reached the end).
    const std::string& stoppedBecause() const { return stopped_; }

    // Input, one frame per touch, written to the script as it goes. Points
    // are rounded to whole design points so a replay of the text is exact.
    void down(Vec2 p);
    void move(Vec2 p);
    void up(Vec2 p);
    void tap(Vec2 p);
    void wait(int frames);
    void waitSeconds(double seconds);

    // Where a node's anchor point sits in the window (menu items inside menus).
    static Vec2 placeOf(const sprout::Node* node);

private:
    // The play of each screen (player.cpp).
    struct Impl;

    void stage(Stage s, const Observer& observer);
    void shot(const char* name);
    void stop(const std::string& why);
    bool stopped() const { return !stopped_.empty(); }
    void note(const std::string& line);
    void flushWait();

    sprout::HeadlessRuntime& rt_;
    Options options_;
    std::unique_ptr<AppDelegate> app_;
    std::vector<std::string> script_;
    int pendingWait_ = 0;
    long frames_ = 0;
    long moves_ = 0;
    int reached_ = 0;
    int shots_ = 0;
    std::size_t stageStart_ = 0;
    std::string stopped_;
};

}  // namespace playthrough
