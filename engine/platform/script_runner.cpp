/*
 * Plays scripts of input and timing against the game, one command per line. Loading splits the
 * text into lines and runs each command's check, so a bad line is refused before anything plays;
 * playing then looks each command up again and calls its handler. Handlers act through touch and
 * runFrames, which either act at once, when run plays the whole script in a blocking loop, or fill
 * a queue that step drains one frame per call. Commands have to be registered before the script
 * that uses them is loaded. Once the frame driver reports the end, playing stops until another
 * script is loaded.
 */
#include "platform/script_runner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/log.h"
#include "base/random.h"
#include "base/trace.h"
#include "director/application.h"
#include "director/director.h"
#include "render/renderer.h"

namespace sprout {

namespace {

// Also drops the '\r' of a Windows line ending, which the binary read in loadFile leaves in place.
// The casts are needed because isspace is undefined for negative char values.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// A check that wants exactly `count` numbers.
ScriptRunner::Handler wantNumbers(std::size_t count) {
    return [count](ScriptRunner&, const ScriptLine& line, std::string& error) {
        double v[8];
        return ScriptRunner::numbers(line, count, v, error);
    };
}

// A checked `seed` line's number.
std::uint32_t seedOf(const ScriptLine& line) {
    return static_cast<std::uint32_t>(std::strtoull(line.args[0].c_str(), nullptr, 10));
}

bool wantNothing(ScriptRunner&, const ScriptLine& line, std::string& error) {
    if (line.args.empty()) return true;
    error = "\"" + line.command + "\" takes no arguments";
    return false;
}

}  // namespace

ScriptRunner::ScriptRunner(FrameDriver& driver) : driver_(driver) { addBuiltins(); }

// A name registered twice keeps the later command, so a caller can replace a built-in, since those
// go in from the constructor. The check may be empty; the handler then has to cope with any
// arguments itself.
void ScriptRunner::addCommand(const std::string& name, Handler run, Handler check) {
    commands_[name] = Command{std::move(run), std::move(check)};
}

// Accepts only text that strtod consumes to its end: "1.5" passes, "12px" does not. Infinity, NaN
// and values that overflow to infinity are refused too. On failure out keeps its old value, which
// callers rely on for their defaults.
bool ScriptRunner::parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The caller's array must have room for count values. A wrong argument count writes nothing, while
// a bad number leaves those before it already written.
bool ScriptRunner::numbers(const ScriptLine& line, std::size_t count, double* out, std::string& error) {
    if (line.args.size() != count) {
        error = "\"" + line.command + "\" takes " + std::to_string(count) + " number" + (count == 1 ? "" : "s") +
                ", got " + std::to_string(line.args.size()) + " argument" + (line.args.size() == 1 ? "" : "s");
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!parseNumber(line.args[i], out[i])) {
            error = "\"" + line.args[i] + "\" is not a number";
            return false;
        }
    }
    return true;
}

// Rounds to the nearest frame: with 1/60 s frames, 0.5 s gives 30, 0.01 s gives 1 and 0.005 s
// gives 0. The cap of 1e9 keeps the conversion within int, and the negated comparisons send NaN to
// 0 as well.
int ScriptRunner::framesFor(double seconds) const {
    const double f = driver_.frameSeconds();
    if (!(seconds > 0.0) || !(f > 0.0)) return 0;
    return static_cast<int>(std::min(1e9, std::floor(seconds / f + 0.5)));
}

bool ScriptRunner::runFrames(int n) {
    // While stepping, a handler may not block, so the frames are queued for step. A count of zero
    // is not queued because step takes an entry with zero frames for a touch.
    if (stepping_) {
        if (n > 0 && !stopped_) pending_.push_back(Pending{n, TouchPhase::Began, Vec2(), 0});
        return !stopped_;
    }
    for (int i = 0; i < n && !stopped_; ++i) runOneFrame();
    return !stopped_;
}

// The flag is only ever set here, never cleared, so a later frame that succeeds cannot revive a
// stopped script. The frame that reports the end still counts in the statistics.
void ScriptRunner::runOneFrame() {
    if (!driver_.frame()) stopped_ = true;
    ++framesSinceStats_;
    worstFrame_ = std::max(worstFrame_, Director::instance().lastFrameSeconds());
}

void ScriptRunner::startStats() {
    framesSinceStats_ = 0;
    worstFrame_ = 0.0;
    statsSince_ = std::chrono::steady_clock::now();
}

// Each report covers the time since the previous one, or since playing began, because the counters
// restart at the end. The renderer's figures describe its last frame only and are left out when
// there is no renderer.
void ScriptRunner::emitStats() {
    const auto now = std::chrono::steady_clock::now();
    trace::Fields f;
    if (const Renderer* r = Director::instance().getRenderer()) {
        const RenderStats& s = r->lastFrameStats();
        f.add("draw_calls", s.drawCalls)
            .add("quads", s.quads)
            .add("blended_screens", std::round(s.blendedScreens * 1000.0) / 1000.0)
            .add("texture_bytes", static_cast<long long>(r->textureBytes()))
            .add("textures", r->texturesHeld());
    }
    f.add("frames", static_cast<long long>(framesSinceStats_))
        .add("seconds", std::round(std::chrono::duration<double>(now - statsSince_).count() * 1000.0) / 1000.0)
        .add("worst_frame_ms", std::round(worstFrame_ * 1e5) / 100.0);
    trace::emit("stats", "renderer", f.str());
    framesSinceStats_ = 0;
    worstFrame_ = 0.0;
    statsSince_ = now;
}

// While stepping, the touch joins the same queue as the frames, which keeps it in order with them:
// posted at once, a tap's press and release would both arrive before the first frame.
void ScriptRunner::touch(TouchPhase phase, Vec2 design, int id) {
    if (stepping_) pending_.push_back(Pending{0, phase, design, id});
    else postTouch(phase, design, id);
}

void ScriptRunner::postTouch(TouchPhase phase, Vec2 design, int id) {
    // Scripts give points in design space, but the dispatcher is fed view coordinates, as it is
    // for real mouse and finger input. Converting here, not when queued, uses the mapping in force
    // when the touch is delivered.
    const Vec2 view = Director::instance().convertToUI(design);
    TouchPoint p{id, view.x, view.y};
    Director::instance().getTouchDispatcher().post(phase, &p, 1);
}

void ScriptRunner::addBuiltins() {
    auto point = [](const ScriptLine& l) {
        double v[2] = {0, 0};
        std::string ignored;
        numbers(l, 2, v, ignored);
        return Vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
    };
    // X Y and an optional finger; the check has made sure they are numbers.
    auto phase = [](TouchPhase ph) {
        return [ph](ScriptRunner& r, const ScriptLine& l, std::string&) {
            double v[3] = {0, 0, 0};
            std::string ignored;
            // With two arguments only v[0] and v[1] are filled, so the finger stays 0, the id that
            // tap and drag use by default.
            numbers(l, std::min<std::size_t>(l.args.size(), 3), v, ignored);
            r.touch(ph, Vec2(static_cast<float>(v[0]), static_cast<float>(v[1])), static_cast<int>(v[2]));
            r.runFrames(1);
            return true;
        };
    };
    auto pointAndFinger = [](ScriptRunner&, const ScriptLine& l, std::string& error) {
        const std::size_t n = l.args.size();
        if (n != 2 && n != 3) {
            error = "\"" + l.command + "\" takes X Y and an optional finger, got " + std::to_string(n) + " argument" +
                    (n == 1 ? "" : "s");
            return false;
        }
        double v[3] = {0, 0, 0};
        if (!numbers(l, n, v, error)) return false;
        // The handler casts the finger to int, so fractions and out-of-range values have to be
        // turned away here.
        if (n == 3 && (v[2] < 0 || v[2] > kMaxFinger || std::floor(v[2]) != v[2])) {
            error = "a finger is a whole number from 0 to " + std::to_string(kMaxFinger);
            return false;
        }
        return true;
    };
    auto nonNegative = [](ScriptRunner&, const ScriptLine& l, std::string& error) {
        double s = 0;
        if (!numbers(l, 1, &s, error)) return false;
        if (s < 0) {
            error = "a negative time";
            return false;
        }
        return true;
    };

    addCommand("wait", [](ScriptRunner& r, const ScriptLine& l, std::string&) {
        double s = 0;
        parseNumber(l.args[0], s);
        r.runFrames(r.framesFor(s));
        return true;
    }, nonNegative);

    // Press and release each get a frame of their own, so the game sees the finger down for one
    // frame before it lifts.
    addCommand("tap", [point](ScriptRunner& r, const ScriptLine& l, std::string&) {
        const Vec2 p = point(l);
        r.touch(TouchPhase::Began, p);
        r.runFrames(1);
        r.touch(TouchPhase::Ended, p);
        r.runFrames(1);
        return true;
    }, wantNumbers(2));
    addCommand("down", phase(TouchPhase::Began), pointAndFinger);
    addCommand("move", phase(TouchPhase::Moved), pointAndFinger);
    addCommand("up", phase(TouchPhase::Ended), pointAndFinger);
    addCommand("cancel", phase(TouchPhase::Cancelled), pointAndFinger);

    addCommand("drag", [](ScriptRunner& r, const ScriptLine& l, std::string&) {
        double v[5];
        std::string ignored;
        numbers(l, 5, v, ignored);
        const Vec2 a(static_cast<float>(v[0]), static_cast<float>(v[1]));
        const Vec2 b(static_cast<float>(v[2]), static_cast<float>(v[3]));
        r.touch(TouchPhase::Began, a);
        r.runFrames(1);
        // At least one move is made even for a time of 0, so the finger always travels to the end
        // point. With 1/60 s frames, 0.1 s gives 6 moves at t = 1/6 to 1, and 8 frames in all with
        // the press and the release.
        const int frames = std::max(1, r.framesFor(v[4]));
        for (int i = 1; i <= frames && !r.stopped(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            r.touch(TouchPhase::Moved, a + (b - a) * t);
            r.runFrames(1);
        }
        r.touch(TouchPhase::Ended, b);
        r.runFrames(1);
        return true;
    }, [](ScriptRunner&, const ScriptLine& l, std::string& error) {
        double v[5];
        if (!numbers(l, 5, v, error)) return false;
        if (v[4] < 0) {
            error = "a negative time";
            return false;
        }
        return true;
    });

    addCommand("back", [](ScriptRunner& r, const ScriptLine&, std::string&) {
        Director::instance().getTouchDispatcher().postBackKey();
        r.runFrames(1);
        return true;
    }, wantNothing);

    // Runs no frame itself: the application is told at once, and later commands decide how long it
    // stays in the background. Without an application the script fails at this line.
    addCommand("background", [](ScriptRunner&, const ScriptLine&, std::string& error) {
        Application* app = Application::instance();
        if (!app) {
            error = "no application to send to the background";
            return false;
        }
        app->applicationDidEnterBackground();
        return true;
    }, wantNothing);
    addCommand("foreground", [](ScriptRunner&, const ScriptLine&, std::string& error) {
        Application* app = Application::instance();
        if (!app) {
            error = "no application to bring to the foreground";
            return false;
        }
        app->applicationWillEnterForeground();
        return true;
    }, wantNothing);

    // Captures through the frame driver without running a frame first. When stepping, this line is
    // reached only after the queue is empty, so the frames of earlier commands have already run.
    addCommand("shot", [](ScriptRunner& r, const ScriptLine& l, std::string& error) {
        if (!r.driver().captureFrame(l.args[0])) {
            error = "cannot save the frame to " + l.args[0];
            return false;
        }
        return true;
    }, [](ScriptRunner&, const ScriptLine& l, std::string& error) {
        if (l.args.size() != 1) {
            error = "\"shot\" takes one file name";
            return false;
        }
        return true;
    });

    addCommand("stats", [](ScriptRunner& r, const ScriptLine&, std::string&) {
        r.emitStats();
        return true;
    }, wantNothing);

    addCommand("seed", [](ScriptRunner&, const ScriptLine& l, std::string&) {
        random().seed(seedOf(l));
        return true;
    }, [](ScriptRunner&, const ScriptLine& l, std::string& error) {
        double v = 0;
        if (!numbers(l, 1, &v, error)) return false;
        // 4294967295 is the largest value that fits the 32-bit seed.
        if (v < 0 || v > 4294967295.0 || std::floor(v) != v) {
            error = "a seed is a whole number from 0 to 4294967295";
            return false;
        }
        return true;
    });
}

// Applies the first seed line ahead of its turn, so that random choices made during launch already
// follow it. The line still runs in its place and seeds again. Returns false when the script has
// none.
bool ScriptRunner::seedBeforeLaunch() const {
    for (const ScriptLine& line : lines_) {
        if (line.command != "seed") continue;
        random().seed(seedOf(line));
        return true;
    }
    return false;
}

std::string ScriptRunner::where(const ScriptLine& line) const {
    return name_ + ":" + std::to_string(line.number) + ": ";
}

bool ScriptRunner::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = path + ": cannot read the script";
        lines_.clear();
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), path);
}

// Replaces the current script and clears the stopped state. Any bad line empties the whole list,
// so a script is never half loaded, and error_ then names the script, the line and the reason.
bool ScriptRunner::loadText(std::string_view text, const std::string& name) {
    name_ = name;
    lines_.clear();
    error_.clear();
    stopped_ = false;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Blank lines and comments are counted too, so the numbers in errors and traces match the
        // file.
        ++number;
        const std::string t = trim(raw);
        if (t.empty() || t.front() == '#') {
            if (nl == text.size()) break;
            continue;
        }
        ScriptLine line;
        line.number = number;
        std::istringstream words(t);
        words >> line.command;
        for (std::string w; words >> w;) line.args.push_back(w);
        // The text after the command with its inner spacing kept, unlike args, which is split at
        // white space.
        line.rest = trim(std::string_view(t).substr(line.command.size()));
        auto it = commands_.find(line.command);
        if (it == commands_.end()) {
            error_ = where(line) + "unknown command \"" + line.command + "\"";
            lines_.clear();
            return false;
        }
        std::string why;
        if (it->second.check && !it->second.check(*this, line, why)) {
            error_ = where(line) + why;
            lines_.clear();
            return false;
        }
        lines_.push_back(std::move(line));
        // The last line has no newline after it. Text that ends in a newline gives one more, empty
        // line, which leaves through the break above.
        if (nl == text.size()) break;
    }
    return true;
}

bool ScriptRunner::runLine(const ScriptLine& line) {
    if (trace::active())
        trace::emit("script", line.command, trace::Fields().add("line", line.number).add("args", line.rest).str());
    auto it = commands_.find(line.command);
    std::string why;
    if (it == commands_.end()) {
        error_ = where(line) + "unknown command \"" + line.command + "\"";
        return false;
    }
    // A handler that fails without giving a reason still leaves a message.
    if (!it->second.run(*this, line, why)) {
        error_ = where(line) + (why.empty() ? "the command failed" : why);
        return false;
    }
    return true;
}

// A stop by the driver ends the script early but counts as success; only a failing line returns
// false.
bool ScriptRunner::run() {
    error_.clear();
    startStats();
    for (const ScriptLine& line : lines_) {
        if (stopped_) break;
        if (!runLine(line)) return false;
    }
    return true;
}

// Returns true after running exactly one frame, and false when the script has ended, was stopped
// or failed; error_ is set only for a failure. A tap takes two calls: the first posts the press
// and runs a frame, the second posts the release and runs another. Commands that queue nothing run
// on within the same call.
bool ScriptRunner::step() {
    if (!stepping_) {
        stepping_ = true;
        nextLine_ = 0;
        error_.clear();
        startStats();
    }
    for (;;) {
        // Touches first, then one frame of what the last command asked for.
        while (pendingAt_ < pending_.size() && pending_[pendingAt_].frames == 0) {
            const Pending& p = pending_[pendingAt_++];
            postTouch(p.phase, p.design, p.id);
        }
        if (pendingAt_ < pending_.size()) {
            runOneFrame();
            // A used-up entry has to be passed at once, since with zero frames left the next call
            // would post it as a touch.
            if (--pending_[pendingAt_].frames == 0) ++pendingAt_;
            if (stopped_) break;
            return true;
        }
        pending_.clear();
        pendingAt_ = 0;
        if (stopped_ || nextLine_ >= lines_.size()) break;
        if (!runLine(lines_[nextLine_++])) break;
    }
    // Leaves the runner ready to start over: the next call begins again at the first line with
    // fresh statistics.
    stepping_ = false;
    pending_.clear();
    pendingAt_ = 0;
    return false;
}

}  // namespace sprout
