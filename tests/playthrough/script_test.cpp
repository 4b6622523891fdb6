// The play-through's runner scripts played by the game binary itself
// (`dentist --headless --script FILE --trace FILE`, drawing with GL): each
// plays to its end and exits 0, writes a picture for every shot, and its trace
// shows every screen of the treatment in order with the tasks done (read from
// the `state` lines), the finished screen and the reward. A small surface
// keeps the software renderer quick; the design space is the same at any size.
// Skipped where no GL context can be made.

#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "player.h"
#include "scripts.h"
#include "support/temp_dir.h"

using namespace playthrough;

namespace {

struct Json {
    explicit Json(json_t* j) : root(j) {}
    ~Json() { json_decref(root); }
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;
    json_t* root;
};

std::string text(json_t* j) {
    const char* s = json_string_value(j);
    return s ? s : "";
}
json_t* at(json_t* j, const char* key) { return json_object_get(j, key); }
long long number(json_t* j, const char* key) { return json_integer_value(at(j, key)); }

// One `state` line of the trace: the screen's class and its fields.
struct StateLine {
    std::string screenClass;
    json_t* fields;   // owned by the trace's parsed lines
    json_t* touches;  // the fingers down: [{"id", "at"}, ...]
};

class Trace {
public:
    explicit Trace(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            json_t* j = json_loads(line.c_str(), 0, nullptr);
            if (j) lines_.push_back(j);
            else ++unparsed_;
        }
    }
    ~Trace() {
        for (json_t* j : lines_) json_decref(j);
    }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    int unparsed() const { return unparsed_; }
    std::vector<StateLine> states() const {
        std::vector<StateLine> out;
        for (json_t* j : lines_)
            if (text(at(j, "kind")) == "state") {
                json_t* d = at(j, "detail");
                out.push_back({text(at(d, "class")), at(d, "fields"), at(d, "touches")});
            }
        return out;
    }
    // The index of the first event of `kind` and `name` whose detail has
    // `key` = `value`, from `from` on (-1 when none).
    int find(const char* kind, const char* name, const char* key, const std::string& value, int from = 0) const {
        for (int i = from; i < static_cast<int>(lines_.size()); ++i) {
            json_t* j = lines_[static_cast<std::size_t>(i)];
            if (text(at(j, "kind")) == kind && text(at(j, "name")) == name &&
                text(at(at(j, "detail"), key)) == value)
                return i;
        }
        return -1;
    }
    json_t* detail(int i) const { return at(lines_[static_cast<std::size_t>(i)], "detail"); }

private:
    std::vector<json_t*> lines_;
    int unparsed_ = 0;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game binary run headless on a small surface in `dir` (shots, the trace
// "trace.jsonl" and the log "game.log" are written there).
struct Played {
    int status = -1;
    std::string log;
    bool noGl = false;
    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string tail() const { return log.substr(log.size() > 2000 ? log.size() - 2000 : 0); }
};

Played play(const sprout::testing::TempDir& dir, const std::string& script) {
    const std::string command = "cd '" + dir.path() + "' && SPROUT_WRITABLE_DIR='" + dir.path() +
                                "' ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 '" SPROUT_GAME_BINARY
                                "' --headless --size 256x192 --script '" + script +
                                "' --trace trace.jsonl > game.log 2>&1";
    Played p;
    p.status = std::system(command.c_str());
    p.log = readFile(dir.file("game.log"));
    p.noGl = p.log.find("no GL context") != std::string::npos;
    return p;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct Patient {
    Script script;
    const char* teeth;
    const char* tongue;
    const char* finished;
    const char* rewardLog;
    std::size_t bubbles;
};

const Patient kGirl{Script::Girl, "Dent_View", "Tongue_view", "Normal_View_Done", "samosaaaaa....", 25};
const Patient kBoy{Script::Boy, "Dent_View_Boy", "Tongue_view_Boy", "Normal_View_Done_Boy", "Dabeli....", 33};

void PrintTo(const Patient& patient, std::ostream* os) { *os << scriptPath(patient.script); }

class ScriptPlay : public ::testing::TestWithParam<Patient> {};

TEST_P(ScriptPlay, GameBinaryPlaysTheScriptToTheReward) {
    const Patient& patient = GetParam();
    const std::string script = std::string(SPROUT_SOURCE_DIR) + "/" + scriptPath(patient.script);
    sprout::testing::TempDir dir;
    const Played played = play(dir, script);
    if (played.noGl) GTEST_SKIP() << "no GL context here: " << played.log.substr(0, 300);
    ASSERT_TRUE(played.ok()) << played.tail();

    // A picture for every shot of the script.
    int shots = 0;
    std::istringstream lines(readFile(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 5, "shot ") != 0) continue;
        ++shots;
        EXPECT_EQ(readFile(dir.file(line.substr(5))).compare(1, 3, "PNG"), 0) << line;
    }
    EXPECT_EQ(shots, 20);

    Trace trace(dir.file("trace.jsonl"));
    EXPECT_EQ(trace.unparsed(), 0);
    const std::vector<StateLine> states = trace.states();
    ASSERT_EQ(states.size(), static_cast<std::size_t>(kStages));
    auto stateOf = [&](Stage s) { return states[static_cast<std::size_t>(s)]; };

    // The screens, stage by stage.
    for (int s = 0; s < kStages; ++s) {
        const auto stage = static_cast<Stage>(s);
        const char* expected = stage == Stage::Splash                              ? "SplashActivity"
                               : stage == Stage::Home || stage == Stage::HomeAgain ? "HelloWorld"
                               : stage == Stage::Patients                          ? "Level_Screen"
                               : stage < Stage::Tongue                             ? patient.teeth
                               : stage < Stage::Freshener                          ? patient.tongue
                                                                                   : patient.finished;
        EXPECT_EQ(states[static_cast<std::size_t>(s)].screenClass, expected) << "at " << stageName(stage);
    }

    // The teeth tasks done, read from the screen's state.
    auto nodes = [](json_t* fields, const char* key) {
        std::vector<json_t*> out;
        json_t* list = at(fields, key);
        for (std::size_t i = 0; i < json_array_size(list); ++i) out.push_back(json_array_get(list, i));
        return out;
    };
    auto gone = [](json_t* node) {
        return json_number_value(json_array_get(at(node, "position"), 0)) >= 10000.0 && number(node, "opacity") == 0;
    };
    ASSERT_EQ(nodes(stateOf(Stage::Drill).fields, "cavities").size(), 6u);
    for (json_t* cavity : nodes(stateOf(Stage::Drill).fields, "cavities"))
        EXPECT_FALSE(json_is_true(at(cavity, "visible")));
    ASSERT_EQ(nodes(stateOf(Stage::Brush).fields, "bubbles").size(), patient.bubbles);
    for (json_t* bubble : nodes(stateOf(Stage::Brush).fields, "bubbles")) EXPECT_EQ(number(bubble, "opacity"), 255);
    json_t* rinse = stateOf(Stage::Rinse).fields;
    for (json_t* bubble : nodes(rinse, "bubbles")) EXPECT_EQ(number(bubble, "opacity"), 0);
    EXPECT_EQ(number(rinse, "water_frame"), 11);
    json_t* germs = stateOf(Stage::Germs).fields;
    for (const char* germ : {"blue", "green", "purple"}) {
        if (number(germs, (std::string(germ) + "_germ_tooth").c_str()) != 0) {
            EXPECT_TRUE(gone(at(germs, (std::string(germ) + "_germ").c_str()))) << germ;
        }
    }
    json_t* pliers = stateOf(Stage::Pliers).fields;
    const long long variant = number(pliers, "black_teeth_variant");
    for (int k = 1; k <= 3; ++k) {
        const bool shown = variant == 0 ? k == 1 : k >= variant;
        EXPECT_EQ(number(pliers, ("black_tooth" + std::to_string(k) + "_replaced").c_str()), shown ? 1 : 0) << k;
    }
    const std::pair<Stage, std::vector<std::string>> dotsOf[] = {
        {Stage::BlackDots, {"black_dot1", "black_dot3", "black_dot5"}},
        {Stage::RedDots, {"red_dot1", "red_dot3", "red_dot2", "red_dot4"}}};
    for (const auto& [stage, dots] : dotsOf) {
        for (const std::string& dot : dots) {
            if (number(stateOf(stage).fields, (dot + "_tooth").c_str()) != 0) {
                EXPECT_TRUE(gone(at(stateOf(stage).fields, dot.c_str()))) << dot;
            }
        }
    }
    EXPECT_FALSE(json_is_true(at(at(stateOf(Stage::Suction).fields, "water_sprite"), "visible")));
    json_t* braces = stateOf(Stage::Braces).fields;
    EXPECT_EQ(number(braces, "braces_progress"), 2);
    EXPECT_EQ(number(braces, "teeth_done"), 1);

    // The tongue tasks.
    ASSERT_EQ(nodes(stateOf(Stage::TongueCavities).fields, "cavities").size(), 4u);
    for (json_t* cavity : nodes(stateOf(Stage::TongueCavities).fields, "cavities"))
        EXPECT_EQ(number(cavity, "opacity"), 0);
    for (const char* stain : {"blue_stain", "light_blue_stain", "yellow_stain"})
        EXPECT_TRUE(gone(at(stateOf(Stage::Stains).fields, stain))) << stain;

    // The finished screen comes in through its transition, then the reward:
    // the clap loops and the reward's log line is written.
    const int finished = trace.find("scene", "entered", "name", patient.finished);
    ASSERT_GE(finished, 0) << "the finished screen never came";
    const int clap = trace.find("audio", "playEffect", "file", "clap123.m4a", finished);
    ASSERT_GE(clap, 0) << "no clap after the finished screen came";
    EXPECT_TRUE(json_is_true(at(trace.detail(clap), "loop")));
    EXPECT_GE(trace.find("log", "line", "text", patient.rewardLog, finished), 0);
}

TEST(ScriptRuns, TwoRunsOfOneScriptDrawTheSameShots) {
    // The seed stands after the home screen's shower began: its particles
    // repeat all the same, and so does everything after the seed.
    sprout::testing::TempDir scriptDir;
    const std::string script = scriptDir.file("home.txt");
    writeText(script, "wait 0.5\ntap 538 203\nwait 2\nshot home.png\nseed 21\nwait 0.5\nshot later.png\n");
    sprout::testing::TempDir first, second;
    for (const sprout::testing::TempDir* dir : {&first, &second}) {
        const Played played = play(*dir, script);
        if (played.noGl) GTEST_SKIP() << "no GL context here";
        ASSERT_TRUE(played.ok()) << played.tail();
    }
    for (const char* shot : {"home.png", "later.png"}) {
        SCOPED_TRACE(shot);
        const std::string a = readFile(first.file(shot)), b = readFile(second.file(shot));
        ASSERT_EQ(a.compare(1, 3, "PNG"), 0);
        EXPECT_TRUE(a == b) << "the two runs drew different frames";
    }
    EXPECT_NE(readFile(first.file("home.png")), readFile(first.file("later.png"))) << "the screen moves on";
}

// A point of the trace's JSON, [x, y], rounded to whole design units.
std::pair<long, long> pointOf(json_t* xy) {
    return {std::lround(json_number_value(json_array_get(xy, 0))), std::lround(json_number_value(json_array_get(xy, 1)))};
}

// The fingers of a state line, as (id, point).
std::vector<std::pair<long long, std::pair<long, long>>> fingersOf(const StateLine& state) {
    std::vector<std::pair<long long, std::pair<long, long>>> out;
    for (std::size_t i = 0; i < json_array_size(state.touches); ++i) {
        json_t* f = json_array_get(state.touches, i);
        out.push_back({number(f, "id"), pointOf(at(f, "at"))});
    }
    return out;
}

TEST(ScriptRuns, TwoFingersAreTwoTouchesOnTheTeethScreen) {
    // Finger 0 takes the drill; finger 1 goes down beside it, drags and lifts;
    // then finger 0 moves and lifts. The screen takes whichever touch an event
    // brings: the drill follows finger 1 and is put back when finger 1 lifts.
    sprout::testing::TempDir dir;
    const std::string script = dir.file("fingers.txt");
    writeText(script,
              "wait 0.5\ntap 538 203\nwait 2.1\ntap 880 494\nwait 1.6\nseed 13\ntap 750 307\nwait 2.1\n"
              "down 517 135\ndown 800 600 1\nstate\nmove 700 420 1\nstate\nup 700 420 1\nstate\n"
              "move 600 400\nstate\nup 600 400\nstate\n");
    const Played played = play(dir, script);
    if (played.noGl) GTEST_SKIP() << "no GL context here";
    ASSERT_TRUE(played.ok()) << played.tail();
    Trace trace(dir.file("trace.jsonl"));
    const std::vector<StateLine> states = trace.states();
    ASSERT_EQ(states.size(), 5u);
    for (const StateLine& s : states) ASSERT_EQ(s.screenClass, "Dent_View");
    using Fingers = std::vector<std::pair<long long, std::pair<long, long>>>;
    auto drill = [](const StateLine& s) { return pointOf(at(at(s.fields, "cavity_tool"), "position")); };

    // Both fingers down: the drill is in hand, the latest touch is finger 1's.
    EXPECT_EQ(fingersOf(states[0]), (Fingers{{0, {517, 135}}, {1, {800, 600}}}));
    EXPECT_EQ(number(states[0].fields, "cavity_tool_active"), 1);
    EXPECT_EQ(pointOf(at(states[0].fields, "touch_location")), std::make_pair(800L, 600L));
    // Finger 1 drags the drill; finger 0 stays where it went down.
    EXPECT_EQ(fingersOf(states[1]), (Fingers{{0, {517, 135}}, {1, {700, 420}}}));
    EXPECT_EQ(drill(states[1]), std::make_pair(700L, 420L));
    // Finger 1 lifts: the tool goes back although finger 0 is still down.
    EXPECT_EQ(fingersOf(states[2]), (Fingers{{0, {517, 135}}}));
    EXPECT_NE(number(states[2].fields, "cavity_tool_active"), 1);
    // Finger 0's move reaches the screen but moves no tool.
    EXPECT_EQ(pointOf(at(states[3].fields, "touch_location")), std::make_pair(600L, 400L));
    EXPECT_NE(drill(states[3]), std::make_pair(600L, 400L));
    EXPECT_TRUE(fingersOf(states[4]).empty());
}

INSTANTIATE_TEST_SUITE_P(BothPatients, ScriptPlay, ::testing::Values(kGirl, kBoy),
                         [](const ::testing::TestParamInfo<Patient>& info) {
                             return std::string(info.param.script == Script::Boy ? "Boy" : "Girl");
                         });

}  // namespace
