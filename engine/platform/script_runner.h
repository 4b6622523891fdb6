#pragma once
// Scripted play: a text file of commands, one a line, run against the game
// frame by frame. Points are design coordinates (1024 x 768, origin bottom
// left). Built-in commands:
//
//   wait SECONDS            let time pass
//   tap X Y                 down, a frame, up, a frame
//   down X Y [FINGER] / move X Y [FINGER] / up X Y [FINGER] / cancel X Y [FINGER]
//                           one touch phase of a finger (0 to 9; 0 when
//                           none is given), then a frame
//   drag X1 Y1 X2 Y2 SECONDS
//                           down, a move every frame along the line, up
//   back                    the back key, then a frame
//   background / foreground the application's lifecycle handlers
//   shot FILE.png           saves the frame as it stands
//   seed N                  seeds the random source (the first one also
//                           before the launch: see seedBeforeLaunch())
//   stats                   the renderer's counters of the last frame and
//                           the worst frame since the last `stats` (trace
//                           kind "stats")
//   # ...                   a comment (blank lines are skipped too)
//
// The table is open: the game adds its own commands with addCommand(). A
// command's check runs when the script is loaded, so a bad line is reported
// (with its line number) before anything runs.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "director/touch_dispatcher.h"

namespace sprout {

// What the runner drives: the window loop or the headless loop.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Runs one frame; false when the program must stop (the window was closed).
    virtual bool frame() = 0;
    // The time one frame stands for.
    virtual double frameSeconds() const = 0;
    // Saves the frame as it stands as a PNG; false (logged) when it cannot.
    virtual bool captureFrame(const std::string& path) = 0;
};

struct ScriptLine {
    int number = 0;                 // 1-based line in the file
    std::string command;
    std::vector<std::string> args;  // the words after the command
    std::string rest;               // everything after the command, trimmed
};

class ScriptRunner {
public:
    // Returns false and sets `error` (without the line number) on failure.
    using Handler = std::function<bool(ScriptRunner& runner, const ScriptLine& line, std::string& error)>;

    explicit ScriptRunner(FrameDriver& driver);

    // Adds (or replaces) a command. `check` validates a line's arguments when
    // the script is loaded and must have no effects; none means anything goes.
    void addCommand(const std::string& name, Handler run, Handler check = nullptr);
    bool hasCommand(const std::string& name) const { return commands_.count(name) != 0; }

    // Parses and checks a whole script. False with error() as "NAME:LINE: why".
    bool loadFile(const std::string& path);
    bool loadText(std::string_view text, const std::string& name = "script");
    // Runs the loaded script to its end. False with error() naming the line
    // that failed. A driver that stops (window closed) ends the run early, as
    // a success.
    bool run();
    // The same script run a frame at a time, for a frame loop that must return
    // between frames (a browser's): each call runs the commands up to the next
    // frame they need, then that frame. True while the script goes on; false
    // once it has ended, with error() set when a line failed.
    bool step();
    const std::string& error() const { return error_; }
    std::size_t size() const { return lines_.size(); }
    // Seeds the random source with the loaded script's first `seed`, to be
    // called before the game launches: the draws made before that line (the
    // particles of the first screens) then repeat from run to run as well,
    // so two runs of one script draw the same frames. False (and nothing
    // seeded) when the script has no `seed`.
    bool seedBeforeLaunch() const;

    // ---- for commands ----
    // Runs frames (while stepping: queues them); false once the driver has stopped.
    bool runFrames(int n);
    // Frames that cover `seconds` (rounded, never negative).
    int framesFor(double seconds) const;
    // Posts one touch phase of finger `id` at a design point (while stepping:
    // before the frame that follows it in the command).
    void touch(TouchPhase phase, Vec2 design, int id = 0);
    // Fingers a script can name: 0 to kMaxFinger.
    static constexpr int kMaxFinger = 9;
    FrameDriver& driver() { return driver_; }
    bool stopped() const { return stopped_; }

    // A finite decimal number, whole text.
    static bool parseNumber(const std::string& text, double& out);
    // `count` numbers from line.args, into out; false with an error naming the problem.
    static bool numbers(const ScriptLine& line, std::size_t count, double* out, std::string& error);

private:
    struct Command {
        Handler run;
        Handler check;
    };
    // What a command asked for while stepping, in order: touches and frames.
    struct Pending {
        int frames = 0;  // > 0: that many frames; 0: the touch below
        TouchPhase phase = TouchPhase::Began;
        Vec2 design;
        int id = 0;
    };
    void addBuiltins();
    std::string where(const ScriptLine& line) const;
    bool runLine(const ScriptLine& line);
    void postTouch(TouchPhase phase, Vec2 design, int id);

    // Writes the "stats" trace line and starts the next span.
    void emitStats();
    void startStats();
    // One frame of the driver, counted for `stats`.
    void runOneFrame();

    FrameDriver& driver_;
    std::map<std::string, Command> commands_;
    std::vector<ScriptLine> lines_;
    std::string name_;
    std::string error_;
    bool stopped_ = false;
    // Frames run since the last `stats` (or the start of the run), and the
    // longest of them.
    long framesSinceStats_ = 0;
    double worstFrame_ = 0.0;
    std::chrono::steady_clock::time_point statsSince_;
    bool stepping_ = false;
    std::size_t nextLine_ = 0;
    std::vector<Pending> pending_;
    std::size_t pendingAt_ = 0;
};

}  // namespace sprout
