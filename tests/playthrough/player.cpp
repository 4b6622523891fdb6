#include "player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "AppDelegate.h"
#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "FinishedScreen.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "ScreenState.h"
#include "SplashActivity.h"
#include "TongueScreen.h"
#include "base/random.h"
#include "director/director.h"
#include "platform/headless_runtime.h"
#include "scene/menu.h"
#include "scene/sprite.h"

using namespace sprout;

namespace playthrough {

namespace {

constexpr const char* kStageNames[kStages] = {
    "splash", "home",     "patients",   "teeth",    "drill",   "brush",  "rinse",
    "germs",  "pliers",   "black-dots", "red-dots", "suction", "braces", "tongue",
    "tongue-cavities",    "stains",     "freshener", "reward", "home-again",
};

constexpr int kFps = 60;
// The longest a tool takes to slide back to the shelf, and a frame to spare.
constexpr int kToolHome = kFps / 2 + 1;

// Offsets of the tools' working points from the finger (from the tool, for the
// shower and the water remover), design units.
constexpr Vec2 kDrillTip{-75.f, 110.f};
constexpr Vec2 kBrushHead{30.f, 140.f};
constexpr Vec2 kShowerSpray{315.f, 320.f};
constexpr Vec2 kRemoverTip{-10.f, 160.f};  // the germ remover and both dot removers
constexpr Vec2 kPliersTip{10.f, 110.f};
constexpr Vec2 kSuctionPoint{-250.f, 350.f};
constexpr float kTongueProbeAbove = 120.f;
constexpr Vec2 kTongueGermsTip{-10.f, 160.f};

// A node is out of play once it stands far outside the window.
bool offWindow(const Node* n) {
    const Vec2 p = n->getPosition();
    return p.x > 1200.f || p.y > 1200.f || p.x < -1200.f || p.y < -1200.f;
}

template <class T>
T* runningScreen() {
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

std::string runningClass() {
    const DescribedScreen* d = describedScreenOf(Director::instance().getRunningScene());
    return d ? d->screenClass() : "";
}

Vec2 scaled(Vec2 v, float fx, float fy) { return Vec2(v.x * fx, v.y * fy); }

}  // namespace

const char* stageName(Stage stage) { return kStageNames[static_cast<int>(stage)]; }

// The play of each screen. The teeth screen is one template over its patient
// table, so both twins are played by the same code.
struct Player::Impl {
    Player& p;
    const Observer& observer;

    // Moves the finger to `finger` and keeps it there, wiggling by one point
    // every other move, until `done` holds or `limit` moves have been made.
    template <class Done>
    bool holdOn(Vec2 finger, Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) p.move(i % 2 ? finger + Vec2(1.f, 0.f) : finger);
        return done();
    }
    // Lets frames pass, one at a time, until `done` holds or `limit` frames have passed.
    template <class Done>
    bool waitUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) p.wait(1);
        return done();
    }

    bool expect(const std::string& screenClass) {
        if (runningClass() == screenClass) return true;
        p.stop("expected the screen " + screenClass + ", the running one is \"" + runningClass() + "\"");
        return false;
    }

    // ---- before the treatment ----

    bool launchToPatients() {
        p.app_ = std::make_unique<AppDelegate>();
        if (!p.app_->run()) {
            p.stop("the application did not start");
            return false;
        }
        p.waitSeconds(0.5);
        if (!expect("SplashActivity")) return false;
        p.shot("splash");
        p.stage(Stage::Splash, observer);

        p.tap(placeOf(runningScreen<SplashActivity>()->play_button));
        if (!expect("HelloWorld")) return false;
        // The home screen asks for the more-games button after 2 s; its sound
        // toggle has swung in by then.
        p.waitSeconds(2.1);
        if (p.options_.soundOff) {
            p.tap(placeOf(runningScreen<HelloWorld>()->sound_button));
            p.waitSeconds(0.6);
        }
        p.shot("home");
        p.stage(Stage::Home, observer);
        return fromHomeToPatients();
    }

    bool fromHomeToPatients() {
        if (!expect("HelloWorld")) return false;
        p.tap(placeOf(runningScreen<HelloWorld>()->play_button));
        if (!expect("Level_Screen")) return false;
        // The characters start sliding in after 0.5 s; the boy takes 1 s.
        p.waitSeconds(1.6);
        p.shot("patients");
        p.stage(Stage::Patients, observer);
        return true;
    }

    bool choosePatient() {
        auto* level = runningScreen<Level_Screen>();
        const bool boy = p.options_.patient == Patient::Boy;
        sprout::random().seed(p.options_.seed);
        p.note("seed " + std::to_string(p.options_.seed));
        p.tap(placeOf(boy ? level->boy_character : level->girl_character));
        // One second's wait, then a one-second fade.
        p.waitSeconds(2.1);
        return expect(boy ? "Dent_View_Boy" : "Dent_View");
    }

    // ---- the teeth screen ----

    template <class Screen>
    bool teeth() {
        Screen* v = runningScreen<Screen>();
        const float fx = v->x_factor, fy = v->y_factor;
        auto at = [&](Vec2 d) { return scaled(d, fx, fy); };
        p.stage(Stage::Teeth, observer);

        auto nextTask = [&] {
            p.tap(placeOf(v->next_button));
            // The new tool grows in 0.5 s.
            p.wait(kToolHome);
        };
        auto release = [&](Vec2 finger) {
            p.up(finger);
            p.wait(kToolHome);
        };

        // 1. The drill over every cavity on show: 51 steps fade it, the next bursts it.
        {
            // The drill in hand opens the mouth: the teeth as they came, the task's title sliding in.
            p.down(placeOf(v->cavity_tool));
            p.waitSeconds(0.5);
            p.shot("teeth");
            Vec2 finger = placeOf(v->cavity_tool);
            for (Sprite* cavity : v->cavities) {
                if (!cavity->isVisible()) continue;
                finger = cavity->getPosition() - at(kDrillTip);
                holdOn(finger, [&] { return !cavity->isVisible(); }, 80);
            }
            p.shot("drill");
            release(finger);
            p.stage(Stage::Drill, observer);
        }

        // 2. The brush over every bubble until each is full of foam.
        {
            nextTask();
            p.down(placeOf(v->brush_tool));
            Vec2 finger = placeOf(v->brush_tool);
            for (Sprite* bubble : v->bubbles) {
                finger = bubble->getPosition() - at(kBrushHead);
                holdOn(finger, [&] { return bubble->getOpacity() == 255; }, 120);
            }
            p.shot("brush");
            release(finger);
            p.stage(Stage::Brush, observer);
        }

        // 3. The shower: spray every bubble clean, then keep spraying a tooth
        // until the water stands at its highest.
        {
            nextTask();
            // Taken near its top right corner, the part inside the window; the
            // shower then keeps that offset from the finger.
            const Rect box = v->shower_tool->boundingBox();
            const Vec2 grab(std::round(box.maxX() - 40.f), std::round(std::min(box.maxY() - 20.f, 150.f)));
            const Vec2 offset = placeOf(v->shower_tool) - grab;
            auto fingerFor = [&](Vec2 target) { return target - at(kShowerSpray) - offset; };
            p.down(grab);
            Vec2 finger = grab;
            for (Sprite* bubble : v->bubbles) {
                finger = fingerFor(bubble->getPosition());
                holdOn(finger, [&] { return bubble->getOpacity() == 0; }, 120);
            }
            finger = fingerFor(v->teeth[4]->getPosition());
            p.move(finger);
            waitUntil([&] { return v->water_frame == Screen::kWaterFrames; }, 12 * (Screen::kWaterFrames + 1));
            p.shot("rinse");
            release(finger);
            p.stage(Stage::Rinse, observer);
        }

        // 4. The germ remover on every germ until it dies.
        {
            nextTask();
            p.down(placeOf(v->germs_tool));
            Vec2 finger = placeOf(v->germs_tool) + Vec2(0.f, 60.f);
            struct Germ {
                Sprite* germ;
                int tooth;
            };
            for (const Germ& g : {Germ{v->blue_germ, v->blue_germ_tooth}, Germ{v->green_germ, v->green_germ_tooth},
                                  Germ{v->purple_germ, v->purple_germ_tooth}}) {
                if (g.tooth == 0) continue;
                finger = g.germ->getPosition() - at(kRemoverTip);
                holdOn(finger, [&] { return offWindow(g.germ); }, 80);
            }
            if (v->blue_germ_tooth + v->green_germ_tooth + v->purple_germ_tooth == 0) p.move(finger);
            p.shot("germs");
            release(finger);
            // The plops go half a second after the last kill.
            p.wait(kFps / 2);
            p.stage(Stage::Germs, observer);
        }

        // 5. The pliers on every black tooth, a new tooth chosen in the panel for each.
        {
            nextTask();
            int* const replaced[3] = {&v->black_tooth1_replaced, &v->black_tooth2_replaced, &v->black_tooth3_replaced};
            Sprite* const areas[3] = {v->black_tooth1_probe, v->black_tooth2_probe, v->black_tooth3_probe};
            int chosen = 0;
            for (int k = 0; k < 3; ++k) {
                if (!v->black_teeth[k]->isVisible() || *replaced[k] != 0) continue;
                const Vec2 shelf = placeOf(v->black_dent_tool);
                const Vec2 finger = areas[k]->getPosition() - at(kPliersTip);
                p.down(shelf);
                p.move(finger);
                p.up(finger);
                // The panel opens a second later; its six choices grow within 0.72 s.
                p.waitSeconds(1.8);
                const int choice = (p.options_.firstThumbnail + chosen++) % 6;
                p.tap(placeOf(v->thumbnail_items[choice]));
                // The backdrop keeps the touches for a second after a choice.
                p.waitSeconds(1.1);
            }
            if (chosen == 0) p.stop("no black tooth to pull");
            p.shot("pliers");
            p.stage(Stage::Pliers, observer);
        }

        // 6, 7. Each dot remover held still over its dots: the removers work
        // every frame. Black dots need a new movement after each removal.
        auto removeDots = [&](Sprite* tool, std::initializer_list<std::pair<Sprite*, int>> dots, const char* shot) {
            nextTask();
            p.down(placeOf(tool));
            Vec2 finger = placeOf(tool) + Vec2(0.f, 60.f);
            for (const auto& dot : dots) {
                if (dot.second == 0) continue;
                finger = dot.first->getPosition() - at(kRemoverTip);
                for (int tries = 0; tries < 3 && !offWindow(dot.first); ++tries) {
                    p.move(tries % 2 ? finger + Vec2(1.f, 0.f) : finger);
                    waitUntil([&] { return offWindow(dot.first); }, 60);
                }
            }
            p.move(finger);
            p.shot(shot);
            release(finger);
        };
        removeDots(v->black_dot_tool,
                   {{v->black_dot1, v->black_dot1_tooth}, {v->black_dot3, v->black_dot3_tooth},
                    {v->black_dot5, v->black_dot5_tooth}},
                   "black-dots");
        p.stage(Stage::BlackDots, observer);
        removeDots(v->red_dot_tool, {{v->red_dot1, v->red_dot1_tooth}, {v->red_dot3, v->red_dot3_tooth},
                                     {v->red_dot2, v->red_dot2_tooth}, {v->red_dot4, v->red_dot4_tooth}},
                   "red-dots");
        p.stage(Stage::RedDots, observer);

        // 8. The water remover held over a tooth until the water is gone.
        {
            nextTask();
            const Rect box = v->water_remover_tool->boundingBox();
            const Vec2 grab(placeOf(v->water_remover_tool).x, std::round(std::min(box.maxY() - 20.f, 200.f)));
            const Vec2 offset = placeOf(v->water_remover_tool) - grab;
            const Vec2 finger = v->teeth[4]->getPosition() - at(kSuctionPoint) - offset;
            p.down(grab);
            p.move(finger);
            waitUntil([&] { return !v->water_sprite->isVisible(); }, 12 * (Screen::kWaterFrames + 1));
            p.shot("suction");
            release(finger);
            p.stage(Stage::Suction, observer);
        }

        // 9. The upper braces onto tooth 5, then the lower ones onto tooth 13.
        {
            nextTask();
            const Vec2 upper = v->teeth[4]->getPosition(), lower = v->teeth[12]->getPosition();
            p.down(placeOf(v->braces_upper_tool));
            p.move(upper);
            release(upper);
            p.down(placeOf(v->braces_lower_tool));
            p.move(lower);
            p.up(lower);
            p.wait(2);
            p.shot("braces");
            p.stage(Stage::Braces, observer);
        }

        // The bouncing way out.
        p.tap(placeOf(v->next_view_button));
        p.wait(1);
        return expect(p.options_.patient == Patient::Boy ? "Tongue_view_Boy" : "Tongue_view");
    }

    // ---- the tongue screen ----

    bool tongue() {
        auto* t = runningScreen<tongue::TongueScreen>();
        const float fx = t->x_factor, fy = t->y_factor;
        p.shot("tongue");
        p.stage(Stage::Tongue, observer);
        auto release = [&](Vec2 finger) {
            p.up(finger);
            p.wait(kFps + 1);
        };
        auto nextTask = [&] {
            p.tap(placeOf(t->next_button));
            // The next tool grows in 1 s.
            p.wait(kFps + 1);
        };

        // 1. The cavity remover under each cavity: its probe stands above the finger.
        {
            p.down(placeOf(t->cavity_tool));
            Vec2 finger = placeOf(t->cavity_tool);
            for (Sprite* cavity : t->cavities) {
                finger = cavity->getPosition() - Vec2(0.f, fy * kTongueProbeAbove);
                holdOn(finger, [&] { return offWindow(cavity); }, 40);
            }
            p.shot("tongue-cavities");
            release(finger);
            p.stage(Stage::TongueCavities, observer);
        }

        // 2. The germs remover on each stain.
        {
            nextTask();
            p.down(placeOf(t->germs_tool));
            Vec2 finger = placeOf(t->germs_tool);
            for (Sprite* stain : {t->blue_stain, t->light_blue_stain, t->yellow_stain}) {
                finger = stain->getPosition() - scaled(kTongueGermsTip, fx, fy);
                holdOn(finger, [&] { return offWindow(stain); }, 80);
            }
            p.shot("stains");
            release(finger);
            p.stage(Stage::Stains, observer);
        }

        // 3. A few puffs of the freshener over the tongue; letting go ends the screen.
        {
            nextTask();
            const Vec2 from = placeOf(t->freshner_tool);
            p.down(from);
            const Vec2 to(from.x, 300.f);
            for (int i = 1; i <= 12; ++i) p.move(from + (to - from) * (static_cast<float>(i) / 12.f));
            p.shot("freshener");
            p.up(to);
            // The finished screen comes in through a one-second transition.
            p.waitSeconds(1.1);
        }
        return expect(p.options_.patient == Patient::Boy ? "Normal_View_Done_Boy" : "Normal_View_Done");
    }

    // ---- the finished screen ----

    bool finishedAndHome() {
        auto* f = runningScreen<finished::FinishedScreen>();
        p.shot("finished");
        p.stage(Stage::Freshener, observer);
        p.tap(placeOf(f->giveme_hand));
        // The last hand bounces in within 1.2 s.
        p.waitSeconds(1.3);
        p.shot("reward");
        p.stage(Stage::Reward, observer);
        p.tap(placeOf(f->home_sprite));
        p.wait(2);
        if (!expect("HelloWorld")) return false;
        p.shot("home-again");
        p.stage(Stage::HomeAgain, observer);
        return true;
    }

    void treatment() {
        if (!choosePatient()) return;
        const bool ok = p.options_.patient == Patient::Boy ? teeth<Dent_View_Boy>() : teeth<Dent_View>();
        if (!ok || p.stopped()) return;
        if (!tongue()) return;
        finishedAndHome();
    }
};

Player::Player(HeadlessRuntime& rt, Options options) : rt_(rt), options_(options) {}

Player::~Player() {
    // Scenes go before the application object, as at the end of the program.
    Director::instance().reset();
    app_.reset();
}

void Player::play(const Observer& observer) {
    Impl impl{*this, observer};
    stageStart_ = rt_.recorder().events().size();
    if (impl.launchToPatients()) impl.treatment();
}

void Player::playAgain(Options options, const Observer& observer) {
    options_ = options;
    Impl impl{*this, observer};
    stageStart_ = rt_.recorder().events().size();
    if (impl.fromHomeToPatients()) impl.treatment();
}

const std::vector<std::string>& Player::script() {
    flushWait();
    return script_;
}

void Player::shot(const char* name) {
    char line[96];
    std::snprintf(line, sizeof line, "shot %02d-%s-%s.png", ++shots_, options_.patient == Patient::Boy ? "boy" : "girl",
                  name);
    note(line);
}

void Player::stage(Stage s, const Observer& observer) {
    note("state");
    if (observer) observer(s, stageStart_);
    stageStart_ = rt_.recorder().events().size();
    ++reached_;
}

void Player::stop(const std::string& why) {
    if (stopped_.empty()) stopped_ = why;
}

void Player::note(const std::string& line) {
    flushWait();
    script_.push_back(line);
}

void Player::flushWait() {
    if (pendingWait_ == 0) return;
    char line[64];
    std::snprintf(line, sizeof line, "wait %.6f", static_cast<double>(pendingWait_) / kFps);
    script_.push_back(line);
    pendingWait_ = 0;
}

namespace {
Vec2 whole(Vec2 p) { return Vec2(std::round(p.x), std::round(p.y)); }
std::string pointText(const char* command, Vec2 p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.0f %.0f", command, static_cast<double>(p.x), static_cast<double>(p.y));
    return line;
}
}  // namespace

void Player::down(Vec2 p) {
    p = whole(p);
    note(pointText("down", p));
    rt_.touchDown(p);
    rt_.step();
    ++frames_;
}

void Player::move(Vec2 p) {
    p = whole(p);
    note(pointText("move", p));
    rt_.touchMove(p);
    rt_.step();
    ++frames_;
    ++moves_;
}

void Player::up(Vec2 p) {
    p = whole(p);
    note(pointText("up", p));
    rt_.touchUp(p);
    rt_.step();
    ++frames_;
}

void Player::tap(Vec2 p) {
    down(p);
    up(p);
}

void Player::wait(int frames) {
    if (frames <= 0) return;
    pendingWait_ += frames;
    rt_.step(frames);
    frames_ += frames;
}

void Player::waitSeconds(double seconds) { wait(static_cast<int>(std::lround(seconds * kFps))); }

Vec2 Player::placeOf(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace playthrough
