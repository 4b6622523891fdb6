// The whole treatment, played for real for both patients and several layouts:
// the trace (screens in the order of the screen flow, the host calls each
// screen makes, the tools' sounds) and the state of every screen after every
// task. The player (player.h) reads the layout from the running screen, so a
// new layout is played the same way; the seeds below give layouts that differ
// in every random choice that matters.

#include <gtest/gtest.h>
#include <jansson.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <initializer_list>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "FinishedScreen.h"
#include "Globals.h"
#include "ScreenState.h"
#include "TongueScreen.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "base/random.h"
#include "director/director.h"
#include "platform/headless_runtime.h"
#include "player.h"
#include "scripts.h"
#include "render/particle_system.h"
#include "render/render_texture.h"
#include "render/texture.h"
#include "scene/menu.h"
#include "scene/sprite.h"

using namespace playthrough;
using sprout::Sprite;
using sprout::Vec2;

namespace {

// What the checks expect of each patient, written out here rather than read
// from the screens' own tables.
struct GirlExpect {
    using Screen = Dent_View;
    // playAndCheck is a template over this struct, so the screen type and the values below are
    // fixed at compile time; BoyExpect has to offer the same names with the same types for both to
    // compile.
    static constexpr Patient kPatient = Patient::Girl;
    static constexpr const char* kTeeth = "Dent_View";
    static constexpr const char* kTongue = "Tongue_view";
    static constexpr const char* kFinished = "Normal_View_Done";
    static constexpr const char* kClosedMouth = "demo2.png";
    // A printf format for the picture of a replacement tooth; the Pliers check fills in one int
    // from 0 to 5.
    static constexpr const char* kExtraTooth = "extrateeth_%d.png";
    // Entry k belongs to black_teeth[k] and gives the tooth it stands over, counted from 1. The
    // Pliers check takes 1 off to index the screen's teeth, so 5 means teeth[4].
    static constexpr int kBlackToothOver[3] = {5, 16, 11};
    static constexpr Vec2 kUpperBraces{527, 498}, kLowerBraces{534, 436};
    static constexpr const char* kRewardLog = "samosaaaaa....";
};
// Mirrors GirlExpect member for member; a value added to one for a new check is needed in the
// other as well.
struct BoyExpect {
    using Screen = Dent_View_Boy;
    static constexpr Patient kPatient = Patient::Boy;
    static constexpr const char* kTeeth = "Dent_View_Boy";
    static constexpr const char* kTongue = "Tongue_view_Boy";
    static constexpr const char* kFinished = "Normal_View_Done_Boy";
    static constexpr const char* kClosedMouth = "normal-lips.png1.png";
    static constexpr const char* kExtraTooth = "extra_teeth_boy%d.png";
    static constexpr int kBlackToothOver[3] = {3, 5, 7};
    static constexpr Vec2 kUpperBraces{532, 535}, kLowerBraces{540, 456};
    static constexpr const char* kRewardLog = "Dabeli....";
};

// Layouts per patient: between them every black-teeth variant, two, three,
// five and six cavities, layouts with every dot and germ and layouts with some
// missing, dots sharing a tooth (girl 17: black dots 1 and 3; boy 14: all four
// red dots on tooth 2; boy 41: black dots 1 and 5).
constexpr std::uint32_t kGirlSeeds[] = {13, 6, 17, 11};
// The first seed of each list is also the one played with the sound off, so reordering a list
// changes which layout is played in silence.
constexpr std::uint32_t kBoySeeds[] = {41, 14, 20, 6};

// The host methods each stage calls, in order (the stages not listed call none).
std::vector<std::string> hostCallsOf(Stage s) {
    // The result is compared as a whole vector, so a missing call, an extra one, a repeat or a
    // swapped pair fails. A stage that falls to the default must make no host call at all.
    switch (s) {
        case Stage::Splash: return {"hideMore"};
        case Stage::Home: return {"mainScreenTrue", "showMore"};
        case Stage::Patients: return {"showMore", "showInterstitialAd", "mainScreenFalse"};
        case Stage::Teeth: return {"hideMore", "mainScreenFalse"};
        case Stage::Tongue: return {"mainScreenFalse"};
        case Stage::Freshener: return {"showMore", "mainScreenFalse"};
        case Stage::HomeAgain: return {"mainScreenTrue"};
        default: return {};
    }
}

// One coordinate beyond 1200 is enough. Places left of or below the window do not count: the hand
// expected at (-245, 306) in the reward would not be "off" by this test.
bool offWindow(const sprout::Node* n) {
    const Vec2 p = n->getPosition();
    return p.x > 1200.f || p.y > 1200.f;
}

// Gives "" for a null node, a node that is not a sprite and a sprite without a texture, so a
// comparison with a file name fails as a normal check instead of crashing.
std::string pictureOf(const sprout::Node* n) {
    const auto* s = dynamic_cast<const Sprite*>(n);
    return s && s->getTexture() ? s->getTexture()->name() : "";
}

// Finds the screen of class T among the direct children of the running scene and gives the first
// match. Null means that another kind of screen is running, which is the usual case for two of the
// three lookups in playAndCheck.
template <class T>
T* running() {
    sprout::Scene* scene = sprout::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (sprout::Node* child : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// Gives "" when the running scene has no screen description, so that the comparison with an
// expected class name reports it.
std::string runningClass() {
    const DescribedScreen* d = describedScreenOf(sprout::Director::instance().getRunningScene());
    return d ? d->screenClass() : "";
}

::testing::AssertionResult near(Vec2 a, Vec2 b, float tolerance = 0.5f) {
    // Each axis is compared by itself and the limit is included: with the default tolerance
    // (527.5, 498.5) still matches (527, 498), while (527.6, 498) does not.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// One audio call of the trace.
struct Sound {
    std::string call;  // playEffect, pauseEffect, stopAllEffects, ...
    std::string file;  // for playEffect and playBackgroundMusic
    bool loop = false;
    // Ties the pause, resume and stop calls to the playEffect that started the sound; it reads as
    // 0 when the event carries no id.
    long long id = 0;
};

// A trace event's detail, parsed (null members read as empty).
struct Detail {
    // Owns the parsed tree, hence no copying. Text that does not parse leaves root null, which the
    // jansson calls below accept: the reads then give "", 0, false and 0.0, just as for a missing
    // key.
    explicit Detail(const std::string& text) : root(json_loads(text.c_str(), 0, nullptr)) {}
    ~Detail() { json_decref(root); }
    Detail(const Detail&) = delete;
    Detail& operator=(const Detail&) = delete;
    std::string text(const char* key) const {
        // The pointer belongs to the tree, so the text is copied into the returned string. That
        // lets callers read from a temporary Detail that is destroyed at the end of the
        // expression.
        const char* s = json_string_value(json_object_get(root, key));
        return s ? s : "";
    }
    long long integer(const char* key) const { return json_integer_value(json_object_get(root, key)); }
    bool flag(const char* key) const { return json_is_true(json_object_get(root, key)); }
    // Reads whole numbers and reals alike, so a volume written as 0 or as 0.0 compares equal to
    // 0.0. A missing key gives 0.0 too.
    double number(const char* key) const { return json_number_value(json_object_get(root, key)); }
    json_t* root;
};

// Holds the runtime and reads its recorded trace. The helpers take the index of the first event to
// look at, so a check can be limited to one stage, or cover the whole play when given 0.
class PlaythroughTest : public ::testing::Test {
protected:
    PlaythroughTest() {
        sprout::AudioEngine::selectBackend("none");
        // A play with the sound off ends with this global at 0, and the next test in the same
        // process would start from that.
        music = 1;
    }
    // The sound flag outlives the screens (and so the test): every test starts with sound on.
    ~PlaythroughTest() override { music = 1; }

    void SetUp() override {
        // The play needs the game's own pictures: their sizes are the hit boxes.
        if (!sprout::FileUtils::instance().exists("teeth5_up.png") ||
            !sprout::FileUtils::instance().exists("change_shower_new.plist"))
            GTEST_SKIP() << "the game's Resources/ are not built (the `assets` target)";
    }

    // The recorder's own list, which goes on growing while the player runs; keep indexes into it
    // across stages rather than references to its elements.
    const std::vector<sprout::trace::Event>& events() { return rt.recorder().events(); }

    // Picks the audio events out of the trace in their recorded order and parses each one. The
    // counting helpers below all go through it, so each of their calls scans and parses the range
    // again.
    std::vector<Sound> soundsSince(std::size_t first) {
        std::vector<Sound> out;
        for (std::size_t i = first; i < events().size(); ++i) {
            const auto& e = events()[i];
            if (e.kind != "audio") continue;
            Detail d(e.detail);
            out.push_back({e.name, d.text("file"), d.flag("loop"), d.integer("id")});
        }
        return out;
    }
    // playEffect calls of `file` since `first`, with the loop flag given.
    int plays(std::size_t first, const std::string& file, bool loop) {
        int n = 0;
        // The comparison is added as 0 or 1. The loop flag has to match too, so a tool's looping
        // sound and a single play of the same file are counted apart.
        for (const Sound& s : soundsSince(first)) n += s.call == "playEffect" && s.file == file && s.loop == loop;
        return n;
    }
    // The id of the first play of the file in the range, or 0 when it was not played. Events
    // without an id also read as 0, so check with plays() that the sound did start before relying
    // on callsFor with this id.
    long long idOf(std::size_t first, const std::string& file) {
        for (const Sound& s : soundsSince(first))
            if (s.call == "playEffect" && s.file == file) return s.id;
        return 0;
    }
    // Counts calls aimed at one particular sound, so that pausing or stopping another tool's loop
    // does not satisfy the check.
    int callsFor(std::size_t first, const std::string& call, long long id) {
        int n = 0;
        for (const Sound& s : soundsSince(first)) n += s.call == call && s.id == id;
        return n;
    }
    // Counts a call by name alone, whatever sound it concerns; meant for calls such as
    // stopAllEffects that act on everything.
    int calls(std::size_t first, const std::string& call) {
        int n = 0;
        for (const Sound& s : soundsSince(first)) n += s.call == call;
        return n;
    }
    std::vector<std::string> hostCallsSince(std::size_t first) {
        std::vector<std::string> out;
        for (std::size_t i = first; i < events().size(); ++i)
            if (events()[i].kind == "host") out.push_back(events()[i].name);
        return out;
    }
    // The whole line has to match; part of it is not enough.
    bool logged(std::size_t first, const std::string& line) {
        for (std::size_t i = first; i < events().size(); ++i)
            if (events()[i].kind == "log" && Detail(events()[i].detail).text("text") == line) return true;
        return false;
    }
    // The screens in the order they came: the target of each immediate change
    // and of each transition.
    std::vector<std::string> screenOrder() {
        std::vector<std::string> out;
        for (const auto& e : events()) {
            if (e.kind != "scene") continue;
            Detail d(e.detail);
            // Starting a transition is recorded as a replacement by "transition", which does not
            // name the screen to come. It is left out here and the transition event supplies the
            // name instead, so the change is listed once.
            if (e.name == "replace" && d.text("to") != "transition") out.push_back(d.text("to"));
            // std::to_string writes a double with six decimals, so a transition of one second
            // reads "Dent_View (1.000000 s)", the form the expected order uses.
            if (e.name == "transition") out.push_back(d.text("to") + " (" + std::to_string(d.number("duration")) + " s)");
        }
        return out;
    }

    template <class Expect>
    void playAndCheck(std::uint32_t seed, bool soundOff);

    sprout::LogCapture logs;  // the game's log lines reach the trace, not the test's output
    // Declared after the log capture, so it is built after it and destroyed before it: lines
    // logged while the runtime is set up or torn down are still captured.
    sprout::HeadlessRuntime rt;
};

// What the teeth screen showed when it was made, for the checks after the tasks.
struct TeethMade {
    // Filled in at the Teeth stage and read from Drill to Braces. The random layout is known only
    // from the running screen, so the later checks compare with this instead of fixed numbers.
    int cavitiesShown = 0;
    bool cavity[6] = {};
    bool blackTooth[3] = {};
    int germs = 0, blackDots = 0, redDots = 0;
};

// Runs one whole play and checks it from inside: the player calls the lambda after each stage,
// while that stage's screen is still running, and `first` marks where the stage's events begin.
// The checks common to all stages come first, then those of the stage. A failed ASSERT leaves the
// lambda only, so the play itself goes on to the next stage.
template <class Expect>
void PlaythroughTest::playAndCheck(std::uint32_t seed, bool soundOff) {
    using Screen = typename Expect::Screen;
    SCOPED_TRACE(std::string(Expect::kTeeth) + ", seed " + std::to_string(seed) + (soundOff ? ", sound off" : ""));
    // Varies the first replacement tooth with the layout: seed 13 starts at thumbnail 1, seed 17
    // at 5.
    const int firstThumbnail = static_cast<int>(seed % 6);
    // The options are given by position and must follow the order of the fields in Options.
    Player player(rt, Options{Expect::kPatient, seed, firstThumbnail, soundOff});
    TeethMade made;
    const auto started = std::chrono::steady_clock::now();

    player.play([&](Stage stage, std::size_t first) {
        SCOPED_TRACE(std::string("after the stage ") + stageName(stage));
        EXPECT_EQ(hostCallsSince(first), hostCallsOf(stage));
        // No tool's loop sounds on once the tool is put down (the clap is the
        // reward's, until the home picture); the music plays from the home screen on.
        sprout::AudioEngine& audio = sprout::AudioEngine::instance();
        // Looks at the loops started since the launch, not just in this stage, so a loop that an
        // earlier tool left behind is noticed at each later stage.
        for (const Sound& s : soundsSince(0)) {
            if (s.call != "playEffect" || !s.loop) continue;
            // A paused loop counts as sounding: a tool has to stop its loop when it is put down,
            // since a paused one could be resumed by a later resumeAllEffects.
            const bool sounding = audio.isEffectPlaying(static_cast<unsigned>(s.id)) ||
                                  audio.isEffectPaused(static_cast<unsigned>(s.id));
            EXPECT_EQ(sounding, stage == Stage::Reward && s.file == "clap123.m4a") << s.file;
        }
        // The music starts on the home screen, so the splash is left out. In a silent play it was
        // started and then paused by the sound toggle, and must stay quiet from there on.
        if (stage != Stage::Splash) {
            EXPECT_EQ(audio.isBackgroundMusicPlaying(), !soundOff);
        }
        // Without sound every screen opens with the effects silenced.
        if (soundOff && stage != Stage::Splash && stage != Stage::Home) {
            // Checks the volumes that were set in this stage; a stage that sets none has nothing
            // to fail here.
            for (std::size_t i = first; i < events().size(); ++i) {
                if (events()[i].kind == "audio" && events()[i].name == "setEffectsVolume") {
                    EXPECT_EQ(Detail(events()[i].detail).number("volume"), 0.0);
                }
            }
        }
        // Looked up again at each stage because the screens replace one another. The pointer is
        // null when its screen is not running, and the lambdas below use v unchecked, so call them
        // only in stages that end on the teeth screen.
        Screen* v = running<Screen>();
        auto* t = running<tongue::TongueScreen>();
        auto* f = running<finished::FinishedScreen>();
        auto mouthClosed = [&] {
            // Both the picture and the drawing order have to be those of the closed mouth; the
            // right picture at another depth does not pass.
            return pictureOf(v->mouth_sprite) == Expect::kClosedMouth && v->mouth_sprite->getZOrder() == 5;
        };
        // Every germ (or dot) the screen made is parked off the window at opacity 0.
        auto expectGone = [&](std::initializer_list<std::pair<Sprite*, int>> list, const char* what) {
            for (const auto& item : list) {
                // Tooth number 0 means that the layout did not include this germ or dot, so there
                // is nothing to have been removed.
                if (item.second == 0) continue;
                EXPECT_TRUE(offWindow(item.first)) << what << " on tooth " << item.second << " is still there";
                EXPECT_EQ(item.first->getOpacity(), 0) << what << " on tooth " << item.second;
            }
        };
        auto expectGermsGone = [&] {
            expectGone({{v->blue_germ, v->blue_germ_tooth},
                        {v->green_germ, v->green_germ_tooth},
                        {v->purple_germ, v->purple_germ_tooth}},
                       "a germ");
        };
        auto expectBlackDotsGone = [&] {
            expectGone({{v->black_dot1, v->black_dot1_tooth},
                        {v->black_dot3, v->black_dot3_tooth},
                        {v->black_dot5, v->black_dot5_tooth}},
                       "a black dot");
        };
        auto expectRedDotsGone = [&] {
            expectGone({{v->red_dot1, v->red_dot1_tooth},
                        {v->red_dot3, v->red_dot3_tooth},
                        {v->red_dot2, v->red_dot2_tooth},
                        {v->red_dot4, v->red_dot4_tooth}},
                       "a red dot");
        };
        auto blackTeethReplaced = [&] {
            // Adds the three replaced marks, giving 0 to 3, to be compared with the number of
            // black teeth the layout showed.
            return v->black_tooth1_replaced + v->black_tooth2_replaced + v->black_tooth3_replaced;
        };

        switch (stage) {
            case Stage::Splash: EXPECT_EQ(runningClass(), "SplashActivity"); break;
            case Stage::Home:
                EXPECT_EQ(runningClass(), "HelloWorld");
                {
                    int started = 0;
                    for (const Sound& s : soundsSince(first))
                        started += s.call == "playBackgroundMusic" && s.file == "main and bg.mp3" && s.loop;
                    EXPECT_EQ(started, 1);
                }
                EXPECT_EQ(music, soundOff ? 0 : 1);
                EXPECT_EQ(calls(first, "pauseBackgroundMusic"), soundOff ? 1 : 0);
                break;
            case Stage::Patients: EXPECT_EQ(runningClass(), "Level_Screen"); break;

            case Stage::Teeth:
                ASSERT_NE(v, nullptr);
                EXPECT_EQ(v->task_number, 1);
                // The inner assignment runs first: it stores whether cavity i is visible, and that
                // value is then added to the count as 0 or 1. With cavities 1 and 4 showing, the
                // count ends at 2.
                for (int i = 0; i < 6; ++i) made.cavitiesShown += made.cavity[i] = v->cavities[i]->isVisible();
                for (int k = 0; k < 3; ++k) made.blackTooth[k] = v->black_teeth[k]->isVisible();
                // A germ is in the layout when it has a tooth; tooth 0 stands for none. The dots
                // below are counted the same way.
                made.germs = (v->blue_germ_tooth != 0) + (v->green_germ_tooth != 0) + (v->purple_germ_tooth != 0);
                made.blackDots = (v->black_dot1_tooth != 0) + (v->black_dot3_tooth != 0) + (v->black_dot5_tooth != 0);
                made.redDots = (v->red_dot1_tooth != 0) + (v->red_dot3_tooth != 0) + (v->red_dot2_tooth != 0) +
                               (v->red_dot4_tooth != 0);
                EXPECT_GE(made.cavitiesShown, 2);
                break;

            case Stage::Drill: {
                ASSERT_NE(v, nullptr);
                // Those shown burst (hidden at opacity 0); the others were never there.
                for (int i = 0; i < 6; ++i) {
                    EXPECT_FALSE(v->cavities[i]->isVisible()) << "cavity " << i + 1 << " still there";
                    // Tells a burst cavity from one that was not in the layout. Both are hidden,
                    // but bursting also takes the opacity to 0, while an unused cavity keeps its
                    // 255.
                    EXPECT_EQ(v->cavities[i]->getOpacity(), made.cavity[i] ? 0 : 255) << "cavity " << i + 1;
                }
                // The drill's loop started once and was paused between cavities and after each burst.
                const long long drill = idOf(first, "cavity soumd for teeth.m4a");
                // Between cavities the same loop is paused and resumed, not started anew, which is
                // why one start is expected however many cavities there were.
                EXPECT_EQ(plays(first, "cavity soumd for teeth.m4a", true), 1);
                EXPECT_GT(callsFor(first, "pauseEffect", drill), 0);
                EXPECT_GT(callsFor(first, "resumeEffect", drill), 0);
                EXPECT_TRUE(offWindow(v->paint_texture)) << "the drill's trail is cleared at the last burst";
                EXPECT_TRUE(mouthClosed());
                EXPECT_EQ(v->cavity_tool_active, 0);
                break;
            }
            case Stage::Brush:
                // Full opacity is what a bubble full of foam means here; the rinse then has to
                // bring the same bubbles down to 0.
                for (int i = 0; i < static_cast<int>(v->bubbles.size()); ++i)
                    EXPECT_EQ(v->bubbles[i]->getOpacity(), 255) << "bubble " << i + 1;
                EXPECT_EQ(plays(first, "Green_Brush.m4a", true), 1);
                // Exactly one stop for the id that was started: none would leave the brush
                // sounding, and two would mean that putting it down was handled twice.
                EXPECT_EQ(callsFor(first, "stopEffect", idOf(first, "Green_Brush.m4a")), 1);
                EXPECT_EQ(v->task_number, 2);
                break;
            case Stage::Rinse:
                for (int i = 0; i < static_cast<int>(v->bubbles.size()); ++i)
                    EXPECT_EQ(v->bubbles[i]->getOpacity(), 0) << "bubble " << i + 1;
                EXPECT_TRUE(v->water_sprite->isVisible());
                // The water rises by frames and has to have reached the last one, whose number is
                // the screen's own constant. The suction later brings it back to 1.
                EXPECT_EQ(v->water_frame, Screen::kWaterFrames);
                EXPECT_EQ(v->shower_state, 2);
                EXPECT_TRUE(mouthClosed()) << "the mouth closes when the shower leaves no foam";
                EXPECT_EQ(plays(first, "Water_Shower.m4a", true), 1);
                EXPECT_GT(calls(first, "resumeAllEffects"), 0);
                EXPECT_TRUE(offWindow(v->shower_particles));
                break;
            case Stage::Germs: {
                expectGermsGone();
                // A plop may not exist, so null entries are passed over. Those that do exist must
                // have shrunk to nothing by the time the stage ends.
                for (Sprite* plop : {v->blue_plop, v->green_plop, v->purple_plop}) {
                    if (plop) {
                        EXPECT_EQ(plop->getScaleX(), 0.f) << "the plops go half a second after the kill";
                    }
                }
                // One kill sound for each germ in the layout, so a germ counted twice or missed
                // shows up here.
                EXPECT_EQ(plays(first, "GERMS_KILLING_FOR_DENT.mp3", false), made.germs);
                // The machine's loop starts once for the whole task, not once per germ, and not at
                // all when the layout has no germs and the tool has nothing to do.
                EXPECT_EQ(plays(first, "geams cleaner machine voice.mp3", true), made.germs > 0 ? 1 : 0);
                EXPECT_TRUE(mouthClosed());
                break;
            }
            case Stage::Pliers: {
                // The same order as made.blackTooth and kBlackToothOver, so that index k means the
                // same tooth in all three.
                const int replaced[3] = {v->black_tooth1_replaced, v->black_tooth2_replaced, v->black_tooth3_replaced};
                // Counts the black teeth met so far. It also gives the thumbnail expected for the
                // next one, so it must not advance for teeth that were not in the layout.
                int n = 0;
                for (int k = 0; k < 3; ++k) {
                    if (!made.blackTooth[k]) {
                        EXPECT_EQ(replaced[k], 0);
                        continue;
                    }
                    EXPECT_EQ(replaced[k], 1) << "black tooth " << k + 1;
                    // The ordinary tooth at that place has to stay hidden, or it would show
                    // together with its replacement.
                    EXPECT_FALSE(v->teeth[Expect::kBlackToothOver[k] - 1]->isVisible());
                    char name[64];
                    // The choices follow on from the first and wrap after 5. Seed 17 starts at 17
                    // % 6 = 5, so the first replaced tooth shows picture 5 and a second one (5 +
                    // 1) % 6 = 0.
                    std::snprintf(name, sizeof name, Expect::kExtraTooth, (firstThumbnail + n++) % 6);
                    EXPECT_EQ(pictureOf(v->black_teeth[k]), name);
                    EXPECT_TRUE(v->black_teeth[k]->isVisible());
                }
                // Each layout is expected to have a black tooth; without this, one with none would
                // pass the task with nothing checked.
                EXPECT_GE(n, 1);
                // Each choice: the choice's sound and the closing's.
                EXPECT_EQ(plays(first, "BtnpressSound.mp3", false), 2 * n);
                EXPECT_TRUE(offWindow(v->panel_background_menu)) << "the panel's backdrop still swallows touches";
                EXPECT_TRUE(v->nav_menu->isEnabled());
                break;
            }
            case Stage::BlackDots:
            case Stage::RedDots: {
                // The two dot tasks differ in their sprites, their task number and their count in
                // `made`, so one set of checks serves both.
                const bool black = stage == Stage::BlackDots;
                if (black) expectBlackDotsGone();
                else expectRedDotsGone();
                // One start of the loop for the whole task however many dots there are, and none
                // when the layout has no dots of this colour.
                EXPECT_EQ(plays(first, "REMOVE_DOTS.mp3", true), (black ? made.blackDots : made.redDots) > 0 ? 1 : 0);
                EXPECT_EQ(v->task_number, black ? 6 : 7);
                EXPECT_TRUE(mouthClosed());
                break;
            }
            case Stage::Suction:
                EXPECT_FALSE(v->water_sprite->isVisible());
                EXPECT_EQ(v->water_frame, 1);
                EXPECT_EQ(v->water_remover_state, 2);
                EXPECT_EQ(plays(first, "WATER_REMOVER.mp3", true), 1);
                EXPECT_EQ(callsFor(first, "stopEffect", idOf(first, "WATER_REMOVER.mp3")), 1);
                break;
            case Stage::Braces:
                EXPECT_EQ(v->braces_progress, 2);
                EXPECT_EQ(v->teeth_done, 1);
                EXPECT_EQ(v->task_number, 9);
                // One sound for each of the two braces, the upper and the lower.
                EXPECT_EQ(plays(first, "braces.mp3", false), 2);
                EXPECT_TRUE(near(v->braces_upper_tool->getPosition(), Expect::kUpperBraces));
                EXPECT_TRUE(near(v->braces_lower_tool->getPosition(), Expect::kLowerBraces));
                // The way out bounces at the top right; the shelf and the buttons are gone.
                EXPECT_NEAR(v->next_view_button->getPositionY(), 630.f, 0.01f);
                // The button swings sideways, so its x depends on the frame at which the player
                // stopped; a range from 929 to 939 is allowed, while y has to hold still at 630.
                EXPECT_GE(v->next_view_button->getPositionX(), 929.f);
                EXPECT_LE(v->next_view_button->getPositionX(), 939.f);
                EXPECT_TRUE(offWindow(v->shelf_sprite));
                EXPECT_FALSE(v->nav_menu->isVisible());
                // Nothing of the earlier tasks came back.
                for (Sprite* c : v->cavities) EXPECT_FALSE(c->isVisible());
                expectGermsGone();
                expectBlackDotsGone();
                expectRedDotsGone();
                // The teeth replaced in task 5 must still be marked so, and as many as the layout
                // had black ones.
                EXPECT_EQ(blackTeethReplaced(), made.blackTooth[0] + made.blackTooth[1] + made.blackTooth[2]);
                for (int i = 0; i < static_cast<int>(v->bubbles.size()); ++i) EXPECT_EQ(v->bubbles[i]->getOpacity(), 0);
                EXPECT_FALSE(v->water_sprite->isVisible());
                break;

            case Stage::Tongue:
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(runningClass(), Expect::kTongue);
                EXPECT_EQ(t->task_number, 1);
                for (Sprite* c : t->cavities) EXPECT_EQ(c->getOpacity(), 255);
                break;
            case Stage::TongueCavities:
                for (int i = 0; i < 4; ++i) {
                    EXPECT_TRUE(offWindow(t->cavities[i])) << "tongue cavity " << i + 1;
                    EXPECT_EQ(t->cavities[i]->getOpacity(), 0);
                }
                EXPECT_EQ(plays(first, "cavity sound for tongue.mp3", true), 1);
                EXPECT_GT(callsFor(first, "pauseEffect", idOf(first, "cavity sound for tongue.mp3")), 0);
                // The tool has to stand at this very spot once the task is over, hence a tolerance
                // much tighter than the default.
                EXPECT_TRUE(near(t->cavity_tool->getPosition(), {517, 135}, 0.01f));
                break;
            case Stage::Stains:
                for (Sprite* c : t->cavities) EXPECT_TRUE(offWindow(c)) << "a tongue cavity came back";
                for (Sprite* s : {t->blue_stain, t->light_blue_stain, t->yellow_stain}) {
                    EXPECT_TRUE(offWindow(s)) << pictureOf(s);
                    EXPECT_EQ(s->getOpacity(), 0);
                }
                EXPECT_EQ(t->task_number, 2);
                EXPECT_EQ(plays(first, "GERMS REMOVER FOR TONGUE.mp3", true), 1);
                // One kill sound for each of the three stains, while the tool's own loop starts
                // once.
                EXPECT_EQ(plays(first, "GERMS_KILLING_FOR_DENT.mp3", false), 3);
                break;
            case Stage::Freshener:
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(runningClass(), Expect::kFinished);
                // The spraying happened on the tongue screen, but its events lie after the end of
                // the Stains stage and so belong to this one, although the finished screen is
                // running by now.
                EXPECT_EQ(plays(first, "SPRAY SOUND.mp3", true), 1);
                // The hand that offers the reward has to be showing, as the player taps it next;
                // after that tap the Reward stage expects its scale to be 0.
                EXPECT_GT(f->giveme_hand->getScaleX(), 0.f);
                break;
            case Stage::Reward: {
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(plays(first, "clap123.m4a", true), 1);
                EXPECT_TRUE(logged(first, Expect::kRewardLog));
                EXPECT_EQ(f->giveme_hand->getScaleX(), 0.f);
                EXPECT_TRUE(near(f->hand1_sprite->getPosition(), {1040, 498}));
                EXPECT_TRUE(near(f->hand2_sprite->getPosition(), {1030, 171}));
                EXPECT_TRUE(near(f->hand3_sprite->getPosition(), {-245, 306}));
                int stars = 0;
                // The particle systems have no field of their own to look at here, so they are
                // found among the screen's children by the file they were made from. Exactly one
                // is expected, so stars added twice would fail.
                for (sprout::Node* n : f->getChildren())
                    if (auto* ps = dynamic_cast<sprout::ParticleSystem*>(n))
                        stars += ps->definition().file == "white_star_done.plist";
                EXPECT_EQ(stars, 1);
                break;
            }
            case Stage::HomeAgain:
                EXPECT_EQ(runningClass(), "HelloWorld");
                EXPECT_GE(calls(first, "stopAllEffects"), 1) << "the clap goes with the home picture";
                break;
        }
    });

    // A play that stopped early did not call the observer for the remaining stages, so their
    // checks did not run. This line and the next make such a play fail, and this one prints the
    // reason.
    EXPECT_EQ(player.stoppedBecause(), "");
    EXPECT_EQ(player.stagesReached(), kStages);
    // The teeth and the finished screen arrive through a transition of one second, so they carry a
    // duration; the others replace the running screen at once.
    const std::vector<std::string> order = {"SplashActivity",
                                            "HelloWorld",
                                            "Level_Screen",
                                            std::string(Expect::kTeeth) + " (1.000000 s)",
                                            Expect::kTongue,
                                            std::string(Expect::kFinished) + " (1.000000 s)",
                                            "HelloWorld"};
    EXPECT_EQ(screenOrder(), order);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // For information; no limit is set on frames, moves or time.
    std::printf("[ playthrough ] %s seed %u: %ld frames, %ld moves, %.0f ms\n", Expect::kTeeth, seed, player.frames(),
                player.moves(), ms);
}

struct Play {
    Patient patient;
    std::uint32_t seed;
    bool soundOff;
};
// GoogleTest finds this by its name and argument type and uses it to describe the parameter in its
// messages. It has to stay in the same namespace as Play.
void PrintTo(const Play& play, std::ostream* os) {
    *os << (play.patient == Patient::Boy ? "boy" : "girl") << ", seed " << play.seed
        << (play.soundOff ? ", sound off" : "");
}

class WholeTreatment : public PlaythroughTest, public ::testing::WithParamInterface<Play> {};

// The patient is known only at run time but the expectations are a type, so the branch picks
// between the two instances of the template.
TEST_P(WholeTreatment, FromSplashToRewardAndHome) {
    if (GetParam().patient == Patient::Boy) playAndCheck<BoyExpect>(GetParam().seed, GetParam().soundOff);
    else playAndCheck<GirlExpect>(GetParam().seed, GetParam().soundOff);
}

// Four layouts for each patient with sound and one for each without: ten plays.
std::vector<Play> plays() {
    std::vector<Play> out;
    for (std::uint32_t seed : kGirlSeeds) out.push_back({Patient::Girl, seed, false});
    for (std::uint32_t seed : kBoySeeds) out.push_back({Patient::Boy, seed, false});
    // A child who switches the sound off at home plays the same treatment in silence.
    out.push_back({Patient::Girl, kGirlSeeds[0], true});
    out.push_back({Patient::Boy, kBoySeeds[0], true});
    return out;
}

INSTANTIATE_TEST_SUITE_P(BothPatients, WholeTreatment, ::testing::ValuesIn(plays()),
                         [](const ::testing::TestParamInfo<Play>& info) {
                             // Test names have to be unique and made of letters, digits and
                             // underscores. The suffix is needed because the first seeds are
                             // played twice: "GirlSeed13" and "GirlSeed13SoundOff".
                             return std::string(info.param.patient == Patient::Boy ? "Boy" : "Girl") + "Seed" +
                                    std::to_string(info.param.seed) + (info.param.soundOff ? "SoundOff" : "");
                         });

// The seeds above are only worth having if their layouts differ: the screens
// made from them show every black-teeth variant, the fewest and the most
// cavities, and layouts with every dot and germ beside ones with some missing.
template <class Screen, std::size_t N>
void expectVariedLayouts(const std::uint32_t (&seeds)[N]) {
    std::set<int> blackTeeth, cavities;
    bool everything = false, someMissing = false;
    for (std::uint32_t seed : seeds) {
        // The source is seeded right before the screen is made, the same order as in a play,
        // because the layout is drawn while the screen is being built.
        sprout::random().seed(seed);
        sprout::RefPtr<sprout::Scene> scene(Screen::scene());
        // The cast is unchecked and relies on the scene's first child being the screen. The scene
        // reference above keeps v alive until the end of the loop body.
        auto* v = static_cast<Screen*>(scene->getChildren().front());
        blackTeeth.insert(v->black_teeth_variant);
        int shown = 0;
        for (Sprite* c : v->cavities) shown += c->isVisible();
        cavities.insert(shown);
        // The tooth of each dot and germ. A single 0 among the ten makes the layout one with
        // something missing.
        const int all[] = {v->black_dot1_tooth, v->black_dot3_tooth, v->black_dot5_tooth, v->red_dot1_tooth,
                           v->red_dot3_tooth,   v->red_dot2_tooth,   v->red_dot4_tooth,   v->blue_germ_tooth,
                           v->green_germ_tooth, v->purple_germ_tooth};
        bool full = true;
        for (int tooth : all) full = full && tooth != 0;
        (full ? everything : someMissing) = true;
    }
    EXPECT_EQ(blackTeeth, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(cavities.count(2) || cavities.count(6)) << "the fewest or the most cavities";
    // At least three different numbers of cavities among the seeds: shown counts of 2, 3 and 5
    // would do, while 2, 2, 6 and 6 would not.
    EXPECT_GE(cavities.size(), 3u);
    EXPECT_TRUE(everything);
    EXPECT_TRUE(someMissing);
}

// Uses the fixture for its runtime and for the skip when the pictures are absent; no player is
// involved, the screens are made and looked at directly.
TEST_F(PlaythroughTest, SeedsGiveDifferentLayouts) {
    expectVariedLayouts<Dent_View>(kGirlSeeds);
    expectVariedLayouts<Dent_View_Boy>(kBoySeeds);
}

// The runner scripts the repository keeps (played by the game binary in
// script_test.cpp and by scripts/run) are the ones the player writes now: a
// change of the game that changes the play needs them written again.
TEST(KeptScripts, AreTheOnesThePlayerWritesNow) {
    // This test does not use the fixture, so it has to make the check for the pictures itself.
    if (!sprout::FileUtils::instance().exists("teeth5_up.png"))
        GTEST_SKIP() << "the game's Resources/ are not built (the `assets` target)";
    for (Script which : {Script::Girl, Script::Boy, Script::Tour}) {
        const WrittenScript written = writeScript(which);
        // A play that stopped early gives a script that is cut short, and comparing that would
        // blame the kept file for a problem in the play.
        ASSERT_EQ(written.stopped, "") << scriptPath(which);
        // Opened as binary so that the comparison is byte for byte, line endings included. A file
        // that cannot be opened reads as empty and is reported as out of date.
        std::ifstream in(std::string(SPROUT_SOURCE_DIR) + "/" + scriptPath(which), std::ios::binary);
        std::stringstream kept;
        kept << in.rdbuf();
        if (kept.str() == written.text) continue;
        std::istringstream a(kept.str()), b(written.text);
        std::string la, lb;
        int line = 0;
        while (++line, std::getline(a, la) && std::getline(b, lb) && la == lb) {
        }
        ADD_FAILURE() << scriptPath(which) << " is out of date (line " << line << ": kept \"" << la << "\", now \""
                      << lb << "\"); write the scripts again as their header says";
    }
}

}  // namespace
