// The monkey's run: the game launched in a headless engine, steps played one
// after another, the checks after every frame, the figures.

#include "monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <sstream>

#include "AppDelegate.h"
#include "Globals.h"
#include "HostCallbacks.h"
#include "ScreenState.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "base/random.h"
#include "director/director.h"
#include "monkey_internal.h"
#include "platform/headless_runtime.h"
#include "scene/layer.h"

using namespace sprout;

namespace monkey {

// Turns an op into one line for the verbose output and the failure report. A kind without a case
// would leave buf unset, so a new kind needs one here. snprintf ends the text within buf, so
// anything past 159 characters is dropped.
std::string describe(const Op& op) {
    char buf[160];
    switch (op.kind) {
        case Op::Down: std::snprintf(buf, sizeof buf, "down  #%d (%.1f, %.1f)", op.finger, op.p.x, op.p.y); break;
        case Op::Move: std::snprintf(buf, sizeof buf, "move  #%d (%.1f, %.1f)", op.finger, op.p.x, op.p.y); break;
        case Op::Up: std::snprintf(buf, sizeof buf, "up    #%d (%.1f, %.1f)", op.finger, op.p.x, op.p.y); break;
        case Op::Cancel: std::snprintf(buf, sizeof buf, "cancel #%d (%.1f, %.1f)", op.finger, op.p.x, op.p.y); break;
        case Op::Hold: std::snprintf(buf, sizeof buf, "hold  %d frames", op.frames); break;
        case Op::Back: std::snprintf(buf, sizeof buf, "back"); break;
        case Op::Background:
            // For this kind the finger field is a flag, not a finger number: nonzero means the
            // touches are not cancelled first, which is how Player::play reads it too.
            std::snprintf(buf, sizeof buf, "background%s", op.finger ? " (fingers stay down)" : "");
            break;
        case Op::Foreground: std::snprintf(buf, sizeof buf, "foreground"); break;
        case Op::DropFingers: std::snprintf(buf, sizeof buf, "lift every finger"); break;
        case Op::Seed: std::snprintf(buf, sizeof buf, "seed the game's random source with %s", op.text.c_str()); break;
        case Op::Host: {
            std::string arg = op.text.substr(0, 40);
            for (char& c : arg)
                if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
            std::snprintf(buf, sizeof buf, "host  %s \"%s\"", op.name.c_str(), arg.c_str());
            break;
        }
        case Op::Message: {
            std::string arg = op.text.substr(0, 60);
            for (char& c : arg)
                if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
            std::snprintf(buf, sizeof buf, "message %s", arg.c_str());
            break;
        }
    }
    return buf;
}

// Adds n evenly spaced moves, leaving out a and ending on b. From (0, 0) to (100, 0) with n = 4
// the moves go to x = 25, 50, 75 and 100. The finger should already be down at a; with n of 0 or
// less nothing is added.
GestureBuilder& GestureBuilder::slide(Vec2 a, Vec2 b, int n) {
    for (int i = 1; i <= n; ++i) move(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
    return *this;
}

// Each point is drawn around the fixed centre c, not around the point before, so the finger
// jitters without drifting away. x and y get separate offsets, which makes the area a square of
// side 2 * radius, not a circle.
GestureBuilder& GestureBuilder::wiggle(Rng& rng, Vec2 c, float radius, int n) {
    for (int i = 0; i < n; ++i) move(Vec2(c.x + rng.range(-radius, radius), c.y + rng.range(-radius, radius)));
    return *this;
}

// Uses the failing step as the step limit, so a replay stops on the op that failed. Other options
// that shaped the run are not in this text and have to be given again.
std::string Result::replay() const {
    return "--seed " + std::to_string(seed) + " --steps " + std::to_string(step);
}

namespace {

// Plays steps into the engine and keeps track of the fingers that are down.
class Player {
public:
    Player(HeadlessRuntime& rt, Checker& checker, const Options& options, Figures& figures)
        : rt_(rt), checker_(checker), options_(options), figures_(figures) {}

    // Plays one step with its frames; "" or the first failure.
    std::string play(const Op& op) {
        switch (op.kind) {
            case Op::Down:
                if (background_) return "";
                // A second down for the same finger first lifts it where it was last seen, so the
                // engine gets a matching up before each new down.
                if (down_.count(op.finger)) rt_.touchUp(last_[op.finger], op.finger);
                rt_.touchDown(op.p, op.finger);
                down_.insert(op.finger);
                last_[op.finger] = op.p;
                figures_.peakFingers = std::max(figures_.peakFingers, static_cast<int>(down_.size()));
                return frames(1);
            case Op::Move:
                if (background_ || !down_.count(op.finger)) return "";
                rt_.touchMove(op.p, op.finger);
                last_[op.finger] = op.p;
                return frames(1);
            case Op::Up:
            case Op::Cancel:
                if (background_ || !down_.count(op.finger)) return "";
                if (op.kind == Op::Up) rt_.touchUp(op.p, op.finger);
                else rt_.touchCancel(op.p, op.finger);
                down_.erase(op.finger);
                return frames(1);
            case Op::DropFingers:
                if (background_) return "";
                for (int f : down_) rt_.touchUp(last_[f], f);
                down_.clear();
                return frames(1);
            // While the frame loop is stopped, a hold passes at once, whatever its length.
            case Op::Hold: return frames(op.frames);
            case Op::Back:
                if (background_) return "";
                ++figures_.backKeys;
                rt_.back();
                return frames(1);
            case Op::Background:
                // A host cancels the fingers that were down (finger 0), or
                // leaves them to end after it comes back (finger 1).
                if (!background_ && op.finger == 0) {
                    for (int f : down_) rt_.touchCancel(last_[f], f);
                    down_.clear();
                }
                ++figures_.backgrounds;
                rt_.background();
                background_ = true;
                return frames(1);
            case Op::Foreground:
                rt_.foreground();
                background_ = false;
                return frames(1);
            // Host calls and messages have no background test, so they reach the game while it is
            // away too; the frame after them runs only if the loop is going.
            case Op::Host:
                ++figures_.hostCallbacks;
                host_callbacks::call(op.name, op.text);
                return frames(1);
            case Op::Message:
                ++figures_.messages;
                host_callbacks::message(op.text);
                return frames(1);
            case Op::Seed:
                // The text must start with a number, since std::stoul throws otherwise. No frame
                // runs here, so the new seed is in place before the next op's first frame.
                sprout::random().seed(static_cast<std::uint32_t>(std::stoul(op.text)));
                return "";
        }
        return "";
    }

    bool inBackground() const { return background_; }
    int fingersDown() const { return static_cast<int>(down_.size()); }

private:
    // Frames as the platform runs them: none while the frame loop is stopped.
    std::string frames(int n) {
        Director& d = Director::instance();
        for (int i = 0; i < n; ++i) {
            // Asked again before each frame, because a frame may itself stop the loop halfway
            // through a hold.
            if (!d.isAnimating()) return "";
            const auto t0 = std::chrono::steady_clock::now();
            d.stepFrame(HeadlessRuntime::kFrame);
            // Only stepFrame() is timed; the checks further down stay out of the figure.
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            figures_.maxFrameMs = std::max(figures_.maxFrameMs, ms);
            // The count is raised below, so the first 600 frames have the numbers 0 to 599 and are
            // left out. This keeps slow start-up frames from covering up a later peak.
            if (figures_.frames >= 600) figures_.maxLaterFrameMs = std::max(figures_.maxLaterFrameMs, ms);
            if (ms > 1000.0 / 60.0) ++figures_.slowFrames;
            ++figures_.frames;
            std::string failure = checker_.afterFrame(fingersDown());
            // The caller's own check runs only when the checker found nothing, so the first
            // failure is the one reported.
            if (failure.empty() && options_.extraCheck) failure = options_.extraCheck();
            if (!failure.empty()) return failure;
        }
        return "";
    }

    HeadlessRuntime& rt_;
    Checker& checker_;
    const Options& options_;
    Figures& figures_;
    std::set<int> down_;
    // Last known position by finger number, so fingers must be 0 to 7. An entry means something
    // only while its finger is in down_.
    Vec2 last_[8];
    bool background_ = false;
};

}  // namespace

// Plays one whole run, from a new engine to its teardown. The inner block sets the order: the game
// and engine go first, then the log sink is removed, and only then do the locals that the sink
// refers to end.
Result run(const Options& options) {
    Result result;
    result.seed = options.seed;
    Figures& figures = result.figures;
    const auto wallStart = std::chrono::steady_clock::now();

    // The game's log: kept for the report, not printed (a long run logs a lot).
    std::deque<std::string> lastLines;
    setLogSink([&](std::string_view line) {
        if (options.onLog) options.onLog(line);
        // Copied, because a string_view doesn't keep its text alive. Twelve lines are kept; the
        // thirteenth pushes out the oldest.
        lastLines.emplace_back(line);
        if (lastLines.size() > 12) lastLines.pop_front();
    });

    {
        // A fresh process: the flags that outlive screens start as at load.
        music = 1;
        ScalePixels = 100.0f;
        HeadlessRuntime::Options ro;
        ro.seed = options.seed;
        ro.memorySettings = !options.fileSettings;
        ro.writableDir = options.writableDir;
        ro.width = options.width;
        ro.height = options.height;
        ro.fit = options.fit;
        HeadlessRuntime rt(ro);
        // Saved so that the end of the run can put them back; the search paths belong to a shared
        // instance and would carry over to the caller.
        const std::vector<std::string> oldSearch = FileUtils::instance().searchPaths();
        if (!options.searchPaths.empty()) FileUtils::instance().setSearchPaths(options.searchPaths);
        if (!options.audio.empty()) AudioEngine::selectBackend(options.audio);
        if (options.renderer) rt.setRenderer(options.renderer);
        rt.recorder().clear();

        Checker checker(options);
        // The planner is built on this generator and run() draws from it as well, so adding or
        // dropping a draw can change all the later steps for a given seed.
        Rng rng(options.seed);
        Planner planner(rng, options);
        Player player(rt, checker, options, figures);

        // Per frame, as the platform does: the audio engine's upkeep; the
        // loopback output mixes one frame's worth so sounds end on frame time.
        std::vector<float> mix(2 * 735);
        const bool loopback = options.audio == "loopback";
        // The hook refers to mix, loopback and checker, so no frame may be stepped once this block
        // has ended.
        Director::instance().addFrameHook([&] {
            if (loopback) AudioEngine::instance().renderLoopback(mix.data(), 735);
            AudioEngine::instance().update();
            checker.midFrame();
        });

        std::unique_ptr<AppDelegate> app = std::make_unique<AppDelegate>();
        app->run();

        std::deque<std::string> recent;
        std::deque<Op> queue;
        // One frame before step 1 lets the app get going before the first gesture is planned. It
        // counts as a frame but not as a step.
        std::string failure = player.play(Op{Op::Hold, 0, {}, 1, {}, {}});
        // A step is one op, not one gesture, so the limit can cut a gesture short. A gesture of
        // down, three moves and up takes five steps.
        for (long step = 1; failure.empty() && step <= options.steps; ++step) {
            // A new gesture is planned only when the last one is used up; a screen change in the
            // middle doesn't drop the ops still queued.
            if (queue.empty()) {
                const std::string entered = checker.takeEntered();
                // The text from takeEntered() only tells whether to notify the planner; what it
                // gets is the screen that is current now.
                if (!entered.empty()) planner.entered(checker.currentScreen());
                Gesture g;
                if (player.inBackground()) {
                    // Away: the host may still call back; then it comes back.
                    g = planner.away();
                    g.push_back(Op{Op::Hold, 0, {}, rng.between(1, 30), {}, {}});
                    // Added after whatever the planner chose, so each time away ends with a return
                    // and the run can't get stuck in the background.
                    g.push_back(Op{Op::Foreground, 0, {}, 1, {}, {}});
                } else if (rng.chance(options.story)) {
                    g = planner.story();
                    ++figures.storyGestures;
                } else {
                    g = planner.chaos();
                    ++figures.chaosGestures;
                }
                for (Op& op : g) queue.push_back(std::move(op));
                // A planner may return an empty gesture; the one-frame hold keeps front() valid
                // below.
                if (queue.empty()) queue.push_back(Op{Op::Hold, 0, {}, 1, {}, {}});
            }
            const Op op = std::move(queue.front());
            queue.pop_front();
            const std::string text = describe(op);
            if (options.verbose) std::fprintf(stderr, "monkey %u step %ld: %s\n", options.seed, step, text.c_str());
            // Noted before the op is played, so on a failure the last of the 16 kept lines is the
            // op that failed.
            recent.push_back("step " + std::to_string(step) + ": " + text);
            if (recent.size() > 16) recent.pop_front();
            figures.steps = step;
            failure = player.play(op);
            // Emptied after each step, so the recorder doesn't fill up over a long run.
            rt.recorder().clear();
            // Asked only after a step that passed, so an early finish can't hide a failure.
            if (failure.empty() && options.done && options.done()) break;
            if (!failure.empty()) {
                result.ok = false;
                result.step = step;
                result.frame = Director::instance().getFrameCount();
                result.failure = failure;
                // Read here, while the failing screen still exists; the teardown below would leave
                // nothing to describe. The loop then ends because failure is no longer empty.
                result.state = runningScreenState();
                for (const std::string& s : recent) result.recent += s + "\n";
                result.recent += "last log lines:\n";
                for (const std::string& s : lastLines) result.recent += "  " + s + "\n";
            }
        }
        checker.addFigures(figures);
        // Like the figures, this must be read before the director is reset.
        result.endState = runningScreenState();

        // The scenes go before the application object; the runtime's engine
        // ends the rest when it goes.
        Director::instance().reset();
        app.reset();
        FileUtils::instance().setSearchPaths(oldSearch);
    }
    // The sink refers to lastLines and options, so it has to go before this function returns. It
    // stays through the teardown, whose log lines still reach options.onLog.
    setLogSink(nullptr);
    // Covers setup and teardown as well as the steps.
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

// Builds the text from the result alone, so it works after the engine is gone. A title replaces
// only the leading "seed N"; a failed run still shows its seed in the replay line.
std::string report(const Result& r, const std::string& title) {
    const Figures& f = r.figures;
    std::ostringstream out;
    out << (title.empty() ? "seed " + std::to_string(r.seed) : title) << ": " << f.steps << " steps, " << f.frames << " frames, " << f.sceneChanges
        << " scene changes, " << f.storyGestures << " story and " << f.chaosGestures << " chaos gestures\n";
    out << "  screens entered:";
    for (const auto& kv : f.visits) out << " " << kv.first << " " << kv.second;
    out << "\n  back keys " << f.backKeys << ", backgrounds " << f.backgrounds << ", host callbacks "
        << f.hostCallbacks << ", messages " << f.messages << ", most fingers at once " << f.peakFingers << "\n";
    // The fixed words take up most of these 200 bytes. Longer wording needs a larger buffer, or
    // snprintf cuts off the end, line break included.
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "  peak live nodes %ld, peak timers %zu, peak actions %zu, peak voices %d, slowest frame %.3f ms "
                  "(%.3f ms after the first 10 s), %ld frames over 16.7 ms, wall %.1f s\n",
                  f.peakLiveNodes, f.peakTimers, f.peakActions, f.peakVoices, f.maxFrameMs, f.maxLaterFrameMs,
                  f.slowFrames, f.wallSeconds);
    out << buf;
    if (!f.effects.empty()) {
        out << "  effects played:";
        for (const auto& kv : f.effects) out << " \"" << kv.first << "\" " << kv.second << ";";
        out << "\n";
    }
    if (!f.hostCalls.empty()) {
        out << "  host calls:";
        for (const auto& kv : f.hostCalls) out << " " << kv.first << " " << kv.second << ";";
        out << "\n";
    }
    if (r.ok) {
        out << "  all checks held\n";
    } else {
        out << "  FAILED at step " << r.step << " (frame " << r.frame << "): " << r.failure << "\n";
        out << "  replay: " << r.replay() << "\n";
        // Each line in recent already ends with a line break, so none is added here.
        out << r.recent;
        out << "  state: " << r.state << "\n";
    }
    return out.str();
}

}  // namespace monkey
