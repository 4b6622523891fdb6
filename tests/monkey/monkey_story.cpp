// The monkey's planner. The way forward reads the running screen's own fields
// (where the play button, the patients, the tools, the teeth and the buttons
// are) and drags each task's tool over its targets, the way a child who knows
// the game plays it; the chaos taps, drags and presses anything, with up to five
// fingers, and plays the host's callbacks and messages, valid and broken.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "FinishedScreen.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "SplashActivity.h"
#include "TongueScreen.h"
#include "director/director.h"
#include "monkey_internal.h"
#include "scene/layer.h"
#include "scene/menu.h"

using namespace sprout;

namespace monkey {

// Finds the first child of the scene that is a DescribedScreen. Null means no scene, a transition
// under way or no such child, and story() answers null by waiting. The static_cast relies on each
// DescribedScreen placed in a scene also being a Layer.
Layer* screenOf(const Scene* scene) {
    if (!scene || scene->isTransition()) return nullptr;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<DescribedScreen*>(child)) return static_cast<Layer*>(child);
    return nullptr;
}

namespace {

// The centre in the node's own coordinates, before its scale and position apply: a 100 by 60 node
// gives (50, 30). Callers convert it to world space themselves.
Vec2 centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return Vec2(s.width / 2.f, s.height / 2.f);
}

// Climbs from the node itself through its parents, so a screen passed in is its own answer. Null
// when no ancestor is a screen; callers then stay in world coordinates.
const Layer* screenAbove(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (dynamic_cast<const DescribedScreen*>(n)) return static_cast<const Layer*>(n);
    return nullptr;
}

// A point inside the window (touches come from the surface).
Vec2 clampToWindow(Vec2 p) { return Vec2(std::clamp(p.x, 1.f, 1023.f), std::clamp(p.y, 1.f, 767.f)); }

// A point of the node's box that lies in the window, near its centre.
Vec2 touchableOf(const Node* node) {
    const Layer* screen = screenAbove(node);
    const Vec2 world = node->convertToWorldSpace(centreOf(node));
    Vec2 p = screen ? screen->convertToNodeSpace(world) : world;
    const Rect box = node->boundingBox();
    // boundingBox() is in the parent's coordinates, which match those of `p` only when the screen
    // is the direct parent; deeper nodes keep their plain centre.
    if (node->getParent() == screen && box.size.width > 0 && box.size.height > 0) {
        // Tools resting low on the shelf show only their top: touch that.
        const float top = box.origin.y + box.size.height;
        // With a box from y -150 to 50 the centre is at -50, out of reach, so the touch goes to
        // min(42, 40) = 40. With the top at 30 it goes to 22, still 8 below the edge.
        if (p.y < 4.f) p.y = std::min(top - 8.f, 40.f);
    }
    return clampToWindow(p);
}

// Tells a node put far outside the 1024 by 768 window from one in play, by its position within its
// parent. Either axis at 1200 or more, in either direction, is enough.
bool parked(const Node* node) {
    const Vec2 p = node->getPosition();
    return std::fabs(p.x) >= 1200.f || std::fabs(p.y) >= 1200.f;
}

// The null test has to come first, since the other two read the node. Visibility here is the
// node's own flag; hidden parents are not looked at.
bool shown(const Node* node) { return node && node->isVisible() && !parked(node); }

}  // namespace

// Unlike touchableOf() this is not clamped and makes no allowance for shelf tools, so it can lie
// outside the window. Callers clamp after taking off a tool's offset.
Vec2 layerPoint(const Node* node) {
    const Layer* screen = screenAbove(node);
    const Vec2 world = node->convertToWorldSpace(centreOf(node));
    return screen ? screen->convertToNodeSpace(world) : world;
}

Vec2 worldPoint(const Node* node) { return node->convertToWorldSpace(centreOf(node)); }

bool onScreen(Vec2 p) { return p.x >= 0.f && p.x <= 1024.f && p.y >= 0.f && p.y <= 768.f; }

// With both patients the planner starts with the girl, and storyLevel() then swaps after each
// choice.
Planner::Planner(Rng& rng, const Options& options) : rng_(rng), options_(options) {
    boy_ = options.patients == Patients::Boy;
}

// The teeth and tongue screens both number their tasks from 1 and share these maps, so counts kept
// from one screen would cut short the tasks of the next. The patient to choose and the finished
// tour of the home screen are kept.
void Planner::entered(const Layer*) {
    done_.clear();
    budget_.clear();
    rewarded_ = false;
}

// How often the other hand presses a button while a tool is held: part of the
// chaos, so the way forward alone never does it.
double Planner::secondHand() const { return 0.2 * (1.0 - options_.story); }

// Keeps one unit clear of the window's edges, the same limits as clampToWindow().
Vec2 Planner::anywhere() { return Vec2(rng_.range(1.f, 1023.f), rng_.range(1.f, 767.f)); }

// ---------------------------------------------------------------- the way forward

Gesture Planner::story() {
    // Looks the screen up afresh for each gesture, because the previous one may have led
    // elsewhere. The helpers below fetch it again and cast without a check, so they must be called
    // only after the matching test here.
    const Scene* running = Director::instance().getRunningScene();
    Layer* screen = screenOf(running);
    if (!screen) return GestureBuilder().hold(10).g;  // a transition runs
    if (dynamic_cast<SplashActivity*>(screen)) return storySplash();
    if (dynamic_cast<HelloWorld*>(screen)) return storyHome();
    if (dynamic_cast<Level_Screen*>(screen)) return storyLevel();
    // The two mouth screens are separate classes whose fields have the same names, so one template
    // plans for both. Renaming a field in one of them breaks the build here.
    if (auto* girl = dynamic_cast<Dent_View*>(screen)) return storyTeeth(girl);
    if (auto* boy = dynamic_cast<Dent_View_Boy*>(screen)) return storyTeeth(boy);
    if (dynamic_cast<tongue::TongueScreen*>(screen)) return storyTongue();
    if (dynamic_cast<finished::FinishedScreen*>(screen)) return storyFinished();
    return GestureBuilder().tap(anywhere()).g;
}

Gesture Planner::storySplash() {
    auto* s = static_cast<SplashActivity*>(screenOf(Director::instance().getRunningScene()));
    GestureBuilder b;
    if (rng_.chance(0.1)) b.tap(anywhere());  // the more-apps page
    b.tap(touchableOf(s->play_button)).hold(2);
    return b.g;
}

Gesture Planner::storyHome() {
    auto* h = static_cast<HelloWorld*>(screenOf(Director::instance().getRunningScene()));
    GestureBuilder b;
    if (options_.tour && !toured_) {
        // Sound off and on, then a share, once, when the sound button has swung in.
        if (h->sound_menu->numberOfRunningActions() > 0) return b.hold(20).g;
        // Set before the taps are played, and entered() does not reset it, so later visits to the
        // home screen take the random path below.
        toured_ = true;
        if (shown(h->sound_menu)) b.tap(worldPoint(h->sound_button)).hold(10).tap(worldPoint(h->sound_button)).hold(10);
        return b.tap(touchableOf(h->share_button)).hold(40).tap(touchableOf(h->play_button)).hold(2).g;
    }
    // One draw decides the extra: below 0.08 a share, from there to 0.14 the sound button if it is
    // shown, otherwise none. Play is tapped in every case, so the story still moves on.
    const double r = rng_.unit();
    if (r < 0.08) {
        b.tap(touchableOf(h->share_button)).hold(rng_.between(1, 40));
    } else if (r < 0.14 && shown(h->sound_menu)) {
        b.tap(worldPoint(h->sound_button)).hold(5);
    }
    b.tap(touchableOf(h->play_button)).hold(2);
    return b.g;
}

Gesture Planner::storyLevel() {
    auto* l = static_cast<Level_Screen*>(screenOf(Director::instance().getRunningScene()));
    GestureBuilder b;
    if (l->isScheduled(&Level_Screen::open_level)) return b.hold(20).g;  // a choice is on its way
    Sprite* patient = boy_ ? l->boy_character : l->girl_character;
    const Vec2 p = touchableOf(patient);
    // The x at which the patient stands once it has walked in. Until it is within 20 units of
    // that, the gesture only waits, as a tap aimed at a moving sprite could miss it.
    const float home = boy_ ? 250.f * l->x_factor : 750.f * l->x_factor;
    if (std::fabs(patient->getPositionX() - home) > 20.f) return b.hold(15).g;  // not in yet
    if (rng_.chance(0.1)) {
        // Change of mind within the second: the last one tapped wins.
        Sprite* other = boy_ ? l->girl_character : l->boy_character;
        b.tap(touchableOf(other)).hold(rng_.between(1, 30));
    }
    // Queued ahead of the tap so that the seed is in place before the choice opens the teeth
    // screen. Zero means no fixed seed.
    if (options_.teethSeed != 0) b.g.push_back(Op{Op::Seed, 0, {}, 0, {}, std::to_string(options_.teethSeed)});
    b.tap(p).hold(rng_.between(40, 140));
    if (options_.patients == Patients::Both) boy_ = !boy_;
    return b.g;
}

template <class Screen>
Gesture Planner::storyTeeth(Screen* v) {
    // The order of the checks matters: the finished mouth first, then the tooth panel, and only
    // then the task, since an open panel has to be dealt with before any tool can be dragged.
    GestureBuilder b;
    // The way out, once the braces are fitted.
    if (v->teeth_done) {
        // While the button is still parked there is nothing to aim at, so a fixed point high in
        // the window is tapped instead.
        if (parked(v->next_view_button)) return b.tap(Vec2(512.f, 600.f)).hold(2).g;
        return b.tap(touchableOf(v->next_view_button)).hold(3).g;
    }
    // The tooth panel: armed (backdrop at the centre), open, or closing.
    if (!parked(v->panel_background_menu)) {
        // The panel counts as open when the thumbnails have left their parking place, the last of
        // the six has grown past half its size, and both the side view and the close button have
        // some width. Anything less is treated as still moving and waited out.
        const bool open = !parked(v->thumbnail_menus[0]) && v->thumbnail_items[5]->getScaleX() > 0.5f * v->x_factor &&
                          v->side_view_item->getScaleX() > 0.f && v->panel_close_item->getScaleX() > 0.f;
        if (!open) return b.hold(20).g;
        if (rng_.chance(0.15)) return b.tap(worldPoint(v->panel_close_item)).hold(10).g;
        // A fixed choice is brought into 0 to 5, so 8 picks thumbnail 2; a negative option means a
        // random one.
        const int choice = options_.thumbnail >= 0 ? options_.thumbnail % 6 : rng_.below(6);
        return b.tap(worldPoint(v->thumbnail_items[choice])).hold(10).g;
    }

    const int task = v->task_number;
    // The budget is the number of work gestures a task gets before moving on. A tour gives three
    // to task 5, because a gesture there treats one black tooth and there are three; its other
    // tasks get one.
    if (!budget_.count(task)) budget_[task] = options_.tour ? (task == 5 ? 3 : 1) : rng_.between(1, 4);
    const bool moveOn = done_[task] >= budget_[task];
    auto next = [&]() -> Gesture {
        // Both entries are dropped so that coming back to this task draws a fresh budget. This
        // happens even if the button cannot be pressed yet: the gesture then waits and the task is
        // worked again before the next try.
        done_.erase(task);
        budget_.erase(task);
        if (v->next_button->isEnabled() && v->nav_menu->isEnabled() && v->nav_menu->isVisible())
            return b.tap(worldPoint(v->next_button)).hold(rng_.between(2, 40)).g;
        return b.hold(10).g;
    };
    // Task 9 has no task after it. It goes on past its budget until teeth_done sends the planner
    // to the way out above.
    if (moveOn && task < 9) return next();
    ++done_[task];

    // Now and then the other hand presses a button while a tool is held.
    auto otherHand = [&]() {
        if (!rng_.chance(secondHand())) return;
        MenuItemSprite* items[] = {v->next_button, v->prev_button, v->level_button};
        // The press is made as finger 1 while finger 0 still holds the tool. Finger 0 must be
        // restored, or the moves that follow would belong to a finger that is already up.
        b.finger = 1;
        b.tap(worldPoint(items[rng_.below(3)])).hold(rng_.between(1, 10));
        b.finger = 0;
    };
    // Drags a tool from the shelf to `targets` (finger points), wiggling on each.
    auto work = [&](Sprite* tool, const std::vector<Vec2>& fingers, int wiggles, int holdEach) -> Gesture {
        const Vec2 start = touchableOf(tool);
        b.down(start);
        Vec2 at = start;
        for (const Vec2& f : fingers) {
            b.slide(at, f, 6);
            otherHand();
            b.wiggle(rng_, f, 2.5f, wiggles);
            if (holdEach > 0) b.hold(holdEach);
            // The next slide has to start where the finger now is, and after the last target this
            // is also where it is lifted.
            at = f;
        }
        // With no target left the tool is still picked up and dragged to a random place, so the
        // gesture is not a bare tap on the shelf.
        if (fingers.empty()) b.slide(start, anywhere(), 8);
        b.up(at);
        b.hold(rng_.between(2, 40));
        return b.g;
    };
    // Finger points that bring a probe standing `offset` from the finger onto these nodes.
    auto onto = [&](std::vector<const Node*> nodes, Vec2 offset, int most) {
        // The probe is at finger + offset, so the finger goes to node - offset: for a cavity at
        // (500, 400) and offset (-75, 110) it is (575, 290), and the probe lands back on the
        // cavity. Hidden, parked and null nodes are skipped without using up `most`.
        std::vector<Vec2> out;
        for (const Node* n : nodes)
            if (n && shown(n) && static_cast<int>(out.size()) < most) out.push_back(clampToWindow(layerPoint(n) - offset));
        return out;
    };
    // Shuffles a copy of the whole list by swapping from the end. The cut to a few is made by the
    // caller, through `most` in onto() or the visit count of tasks 3 and 8.
    auto few = [&](std::vector<const Node*> nodes) {
        // A random few, each at most once.
        for (std::size_t i = nodes.size(); i > 1; --i) std::swap(nodes[i - 1], nodes[static_cast<std::size_t>(rng_.below(static_cast<int>(i)))]);
        return nodes;
    };

    switch (task) {
        case 1: {
            std::vector<const Node*> targets;
            for (Sprite* c : v->cavities)
                if (c->isVisible()) targets.push_back(c);
            return work(v->cavity_tool, onto(few(targets), Vec2(-75, 110), 2), 56, 0);
        }
        case 2: {
            std::vector<const Node*> targets(std::begin(v->bubbles), std::end(v->bubbles));
            return work(v->brush_tool, onto(few(targets), Vec2(30, 140), 3), 40, 0);
        }
        case 3:
        case 8: {
            // Both are dragged with the offset at which they were grabbed; the
            // spray and the suction stand off the tool itself.
            Sprite* tool = task == 3 ? v->shower_tool : v->water_remover_tool;
            // Where the water leaves or enters, measured from the tool's position and not from the
            // finger.
            const Vec2 spout = task == 3 ? Vec2(315, 320) : Vec2(-250, 350);
            const Vec2 start = touchableOf(tool);
            // The tool keeps this distance from the finger during the drag, so finger = tooth -
            // spout - grab. With the tool at (200, 50) touched at (200, 40), grab is (0, 10); for
            // a tooth at (600, 500) the spray needs the finger at (285, 170), which puts the tool
            // at (285, 180) and the spout on the tooth.
            const Vec2 grab = tool->getPosition() - start;
            std::vector<const Node*> teeth;
            for (int n = 0; n < 16; ++n) teeth.push_back(v->teeth[n]);
            b.down(start);
            Vec2 at = start;
            int visited = 0;
            for (const Node* t : few(teeth)) {
                if (++visited > 3) break;
                const Vec2 f = clampToWindow(layerPoint(t) - spout - grab);
                b.slide(at, f, 6);
                otherHand();
                // A tour fills the mouth to the brim (and drains it again).
                b.wiggle(rng_, f, 2.f, 8).hold(options_.tour ? 70 : rng_.between(10, 40));
                at = f;
            }
            return b.up(at).hold(rng_.between(2, 30)).g;
        }
        case 4:
            return work(v->germs_tool, onto(few({v->blue_germ, v->green_germ, v->purple_germ}), Vec2(-10, 160), 2), 56, 0);
        case 5: {
            // The hit areas are invisible: aim at those of the black teeth still shown.
            const Sprite* areas[3] = {v->black_tooth1_probe, v->black_tooth2_probe, v->black_tooth3_probe};
            const int replaced[3] = {v->black_tooth1_replaced, v->black_tooth2_replaced, v->black_tooth3_replaced};
            std::vector<Vec2> fingers;
            // onto() would drop these areas for being invisible, so the points are worked out
            // here, with visibility read from the matching black tooth. The three arrays must stay
            // in the same order.
            for (int i = 0; i < 3; ++i)
                if (v->black_teeth[i]->isVisible() && !replaced[i])
                    fingers.push_back(clampToWindow(layerPoint(areas[i]) - Vec2(10, 110)));
            // Keeps one tooth at random, so a single drag does not run over several. An empty list
            // is left alone, as there is nothing to draw from.
            if (fingers.size() > 1) fingers = {fingers[static_cast<std::size_t>(rng_.below(static_cast<int>(fingers.size())))]};
            return work(v->black_dent_tool, fingers, 3, 0);
        }
        // The dots in tasks 6 and 7 are treated by staying on them: one wiggle and then a hold of
        // 60, where cavities and germs get 56 wiggles and no hold.
        case 6:
            return work(v->black_dot_tool, onto(few({v->black_dot1, v->black_dot3, v->black_dot5}), Vec2(-10, 160), 2), 1,
                        60);
        case 7:
            return work(v->red_dot_tool,
                        onto(few({v->red_dot1, v->red_dot3, v->red_dot2, v->red_dot4}), Vec2(-10, 160), 2), 1, 60);
        default: {
            // Task 9: the upper braces onto tooth 5, then the lower onto tooth 13.
            if (v->braces_progress == 0) {
                // Indices count from 0, so teeth[4] is tooth 5 and teeth[12] is tooth 13. The
                // brace is dropped with the finger right on the tooth's centre, with no offset.
                // One brace is fitted per gesture, as braces_progress must be read again before
                // the next.
                const Vec2 start = touchableOf(v->braces_upper_tool);
                const Vec2 target = layerPoint(v->teeth[4]);
                return b.down(start).slide(start, target, 10).hold(1).up(target).hold(5).g;
            }
            if (v->braces_progress == 1) {
                const Vec2 start = touchableOf(v->braces_lower_tool);
                const Vec2 target = layerPoint(v->teeth[12]);
                return b.down(start).slide(start, target, 10).hold(1).up(target).hold(5).g;
            }
            return b.tap(Vec2(512.f, 600.f)).g;
        }
    }
}

Gesture Planner::storyTongue() {
    auto* t = static_cast<tongue::TongueScreen*>(screenOf(Director::instance().getRunningScene()));
    GestureBuilder b;
    const int task = t->task_number;
    if (!budget_.count(task)) budget_[task] = options_.tour ? 1 : rng_.between(1, 4);
    // Task 3 is the last one here and is left by releasing the spray, so it is kept out of the
    // budget check.
    if (task < 3 && done_[task] >= budget_[task]) {
        done_.erase(task);
        budget_.erase(task);
        if (t->nav_menu->isVisible() && t->nav_menu->isEnabled() && t->next_button->isEnabled())
            return b.tap(worldPoint(t->next_button)).hold(rng_.between(2, 70)).g;
        return b.hold(10).g;
    }
    ++done_[task];
    if (task == 3) {
        // Release the spray: the finished screen follows.
        const Vec2 p = touchableOf(t->freshner_tool);
        b.down(p);
        if (options_.tour || rng_.chance(0.5)) b.slide(p, Vec2(480, 300), 10).wiggle(rng_, Vec2(480, 300), 4.f, rng_.between(1, 30));
        return b.up(p).hold(70).g;
    }
    std::vector<Sprite*> targets;
    if (task == 1) targets.assign(std::begin(t->cavities), std::end(t->cavities));
    else targets = {t->blue_stain, t->light_blue_stain, t->yellow_stain};
    // Same reckoning as on the teeth screens, finger = spot - offset, but scaled by the screen's
    // factors: at a y_factor of 1 the finger stays 120 below a cavity.
    const Vec2 offset = task == 1 ? Vec2(0, 120.f * t->y_factor) : Vec2(-10.f * t->x_factor, 160.f * t->y_factor);
    Sprite* tool = task == 1 ? t->cavity_tool : t->germs_tool;
    const Vec2 start = touchableOf(tool);
    b.down(start);
    Vec2 at = start;
    int visited = 0;
    // Up to four draws for at most two visits. Draws may repeat a spot, and hidden ones use up a
    // draw; if all four are hidden the tool is simply pressed and released where it lies. The
    // bound on draws keeps a cleaned tongue from looping forever.
    for (int k = 0; k < 4 && visited < 2; ++k) {
        Sprite* s = targets[static_cast<std::size_t>(rng_.below(static_cast<int>(targets.size())))];
        if (!shown(s)) continue;
        ++visited;
        const Vec2 f = clampToWindow(layerPoint(s) - offset);
        b.slide(at, f, 5);
        if (rng_.chance(secondHand())) {
            // The other hand presses a button while the tool is held.
            MenuItemSprite* items[] = {t->next_button, t->prev_button, t->level_button};
            b.finger = 1;
            b.tap(worldPoint(items[rng_.below(3)])).hold(rng_.between(1, 10));
            b.finger = 0;
        }
        b.wiggle(rng_, f, 2.f, task == 1 ? 20 : 55);
        at = f;
    }
    return b.up(at).hold(rng_.between(2, 30)).g;
}

Gesture Planner::storyFinished() {
    auto* f = static_cast<finished::FinishedScreen*>(screenOf(Director::instance().getRunningScene()));
    GestureBuilder b;
    // A scale of 0 means the hand is not out yet. The reward is taken once per visit, as entered()
    // clears the flag; after that the screen is left by the home sprite or, four times in ten, by
    // the back key.
    if (!rewarded_ && f->giveme_hand->getScaleX() > 0.f) {
        rewarded_ = true;
        return b.tap(touchableOf(f->giveme_hand)).hold(rng_.between(30, 120)).g;
    }
    if (rng_.chance(0.6)) return b.tap(touchableOf(f->home_sprite)).hold(3).g;
    b.g.push_back(Op{Op::Back, 0, {}, 1, {}, {}});
    return b.g;
}

// ---------------------------------------------------------------- chaos

std::vector<Vec2> Planner::interestingPoints() const {
    // Walks the whole scene with its own stack. Children are pushed before their parent is judged,
    // so a node under a hidden or empty parent can still be offered, which suits chaos.
    std::vector<Vec2> out;
    const Scene* running = Director::instance().getRunningScene();
    if (!running) return out;
    std::vector<const Node*> stack{running};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        for (const Node* c : n->getChildren()) stack.push_back(c);
        if (n == running || !n->isVisible()) continue;
        const Size s = n->getContentSize();
        if (s.width <= 0.f || s.height <= 0.f || n->getScaleX() == 0.f || n->getScaleY() == 0.f) continue;
        const Vec2 w = worldPoint(n);
        if (onScreen(w)) out.push_back(w);
        const Vec2 l = layerPoint(n);
        // Menu items are tapped in world coordinates and sprites in those of the screen, as the
        // story does. Where the two differ by more than a unit, both are offered, so either kind
        // of target can be hit.
        if (onScreen(l) && (std::fabs(l.x - w.x) > 1.f || std::fabs(l.y - w.y) > 1.f)) out.push_back(l);
    }
    return out;
}

Gesture Planner::chaos() {
    GestureBuilder b;
    const std::vector<Vec2> points = interestingPoints();
    // The empty test comes first because there is nothing to pick from in an empty list, as when
    // no scene runs.
    auto somewhere = [&]() { return points.empty() || rng_.chance(0.3) ? anywhere() : rng_.pick(points); };
    // One draw from 0 to 99 runs through rising limits, so a branch's share is the gap to the
    // limit before it: a drag has 44 - 30 = 14 in a hundred. When an option is off, its share
    // falls to the next branch that accepts the number; with the back key off, 63 becomes a
    // lifecycle event if those are on.
    const int r = rng_.below(100);
    if (r < 22) {  // a tap on something
        return b.tap(somewhere()).hold(rng_.between(1, 20)).g;
    }
    if (r < 30) {  // taps in a hurry on one place
        const Vec2 p = somewhere();
        for (int i = rng_.between(2, 6); i > 0; --i) b.tap(p);
        return b.g;
    }
    if (r < 44) {  // a drag from something to something
        const Vec2 a = somewhere();
        const Vec2 c = somewhere();
        b.down(a).slide(a, c, rng_.between(1, 40));
        if (rng_.chance(0.3)) b.wiggle(rng_, c, 30.f, rng_.between(1, 30));
        // One drag in ten ends in a cancel instead of a lift, so that screens also see a touch
        // taken away from them.
        if (rng_.chance(0.1)) b.g.push_back(Op{Op::Cancel, 0, c, 1, {}, {}});
        else b.up(c);
        return b.g;
    }
    if (r < 56) return multiFinger();
    if (r < 62) return b.hold(rng_.between(1, 90)).g;
    if (r < 65 && options_.backKey) {
        b.g.push_back(Op{Op::Back, 0, {}, 1, {}, {}});
        return b.g;
    }
    if (r < 69 && options_.lifecycle) {
        if (rng_.chance(0.1)) {  // a foreground without a background before it
            b.g.push_back(Op{Op::Foreground, 0, {}, 1, {}, {}});
            return b.g;
        }
        // Now and then while a finger is still down.
        if (rng_.chance(0.3)) b.finger = rng_.between(1, 4), b.down(somewhere()).move(somewhere());
        b.g.push_back(Op{Op::Background, rng_.chance(0.5) ? 1 : 0, {}, 1, {}, {}});
        // Now and then a second background follows at once, with no foreground in between.
        if (rng_.chance(0.1)) b.g.push_back(Op{Op::Background, 0, {}, 1, {}, {}});
        return b.g;  // the run brings it back
    }
    if (r < 84 && options_.hostCallbacks) return hostCallback();
    if (r < 94 && options_.hostCallbacks) return message();
    if (r < 97) {  // a finger left down, lifted by a later gesture
        // Finger 0 is not used here; it is the one that carries the story's drags.
        b.finger = rng_.between(1, 4);
        return b.down(somewhere()).g;
    }
    Gesture g;
    g.push_back(Op{Op::DropFingers, 0, {}, 1, {}, {}});
    return g;
}

Gesture Planner::multiFinger() {
    GestureBuilder b;
    const std::vector<Vec2> points = interestingPoints();
    auto somewhere = [&]() { return points.empty() || rng_.chance(0.3) ? anywhere() : rng_.pick(points); };
    // Each finger has its own place and down flag, so its events stay in order: a raised finger
    // can only go down, and a lowered one can only move, lift or be cancelled. The order between
    // the fingers is random.
    const int fingers = rng_.between(2, 5);
    Vec2 at[5];
    bool down[5] = {};
    // Two to twelve steps per finger on average: five fingers give 10 to 60 steps.
    for (int step = rng_.between(fingers * 2, fingers * 12); step > 0; --step) {
        const int f = rng_.below(fingers);
        b.finger = f;
        if (!down[f]) {
            at[f] = somewhere();
            b.down(at[f]);
            down[f] = true;
        } else if (rng_.chance(0.75)) {
            // Mostly a short move of up to 25 units on each axis, held inside the window; one in
            // five jumps to another place.
            at[f] = rng_.chance(0.2) ? somewhere() : clampToWindow(at[f] + Vec2(rng_.range(-25, 25), rng_.range(-25, 25)));
            b.move(at[f]);
        } else {
            if (rng_.chance(0.15)) b.g.push_back(Op{Op::Cancel, f, at[f], 1, {}, {}});
            else b.up(at[f]);
            down[f] = false;
        }
    }
    // Lifts what is still down, so this gesture leaves none of its own fingers behind for the next
    // one.
    for (int f = 0; f < fingers; ++f) {
        b.finger = f;
        if (down[f]) b.up(at[f]);
    }
    return b.g;
}

Gesture Planner::hostCallback() {
    static const char* const kScaleTexts[] = {
        "88", "98", "0", "-5", "  12abc", "", "2147483647", "-2147483648", "99999999999999", "+7", "-", " \t 40",
        "nine", "1e9", "0x10", "-99", "150", "\x01\x02\xff", "12\0 34"};
    Gesture g;
    Op op{Op::Host, 0, {}, 1, {}, {}};
    // Five equal draws, two of them for ScaleMyView, as it is the one callback here that is given
    // a text.
    switch (rng_.below(5)) {
        case 0:
        case 1:
            op.name = "ScaleMyView";
            if (rng_.chance(0.2)) {
                // 0 to 24 bytes of any value, zero included, so the text may be empty or hold a
                // NUL in the middle.
                for (int i = rng_.between(0, 24); i > 0; --i) op.text.push_back(static_cast<char>(rng_.below(256)));
            } else {
                const std::size_t k = static_cast<std::size_t>(rng_.below(static_cast<int>(std::size(kScaleTexts))));
                // The last entry has a NUL inside and would end at "12" if read as a C string, so
                // it is built with its full length of 6. It must stay last in the table for this
                // test to find it.
                op.text = k == std::size(kScaleTexts) - 1 ? std::string("12\0 34", 6) : kScaleTexts[k];
            }
            break;
        case 2: op.name = "saveShareCallback"; break;
        case 3: op.name = "isAdColonyAdAvailable"; break;
        default: op.name = "AdColonyVideoShown"; break;
    }
    g.push_back(op);
    return g;
}

Gesture Planner::message() {
    // The order counts: the first three are the well-formed messages with the known method name,
    // and the draws below rely on that. Add new broken ones after them.
    static const char* const kMessages[] = {
        R"({"calling_method_name":"ChangeLabelSelector"})",
        R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":{"a":[1,2,{"b":null}]}})",
        R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":"text"})",
        R"({"calling_method_name":"nobody"})",
        R"({"calling_method_name":42})",
        R"({"calling_method_params":{}})",
        R"([1,2,3])",
        R"({"calling_method_name":"ChangeLabelSelector")",
        R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":1e400})",
        "",
        "null",
        "{\"calling_method_name\":\"Change\\u0000LabelSelector\"}",
        R"({"calling_method_name":"ChangeLabelSelector","calling_method_name":"x"})",
        "\xff\xfe{",
        R"({"calling_method_name":"","calling_method_params":[[[[[[[[[[[]]]]]]]]]]]})",
    };
    Gesture g;
    Op op{Op::Message, 0, {}, 1, {}, {}};
    const int r = rng_.below(100);
    if (r < 15) {
        // Valid and meant: patient selection sends the player home.
        op.text = kMessages[rng_.below(3)];
    } else if (r < 75) {
        // Skips the three valid messages: with 15 entries this draws 0 to 11 and lands on 3 to 14.
        op.text = kMessages[3 + rng_.below(static_cast<int>(std::size(kMessages)) - 3)];
    } else {
        // Garbage: a valid message cut or with bytes changed, or random bytes.
        std::string text = kMessages[rng_.below(3)];
        if (rng_.chance(0.5)) {
            // The new length runs from 0 to the full size, so the result may be empty or the whole
            // message unchanged.
            text.resize(static_cast<std::size_t>(rng_.below(static_cast<int>(text.size()) + 1)));
        } else {
            for (int i = rng_.between(1, 4); i > 0; --i)
                text[static_cast<std::size_t>(rng_.below(static_cast<int>(text.size())))] = static_cast<char>(rng_.below(256));
        }
        op.text = text;
    }
    g.push_back(op);
    return g;
}

// Host events alone, without touches. Empty when callbacks are off and otherwise six times in ten;
// the rest splits into 24 in a hundred callbacks and 16 in a hundred messages.
Gesture Planner::away() {
    if (!options_.hostCallbacks || rng_.chance(0.6)) return {};
    return rng_.chance(0.6) ? hostCallback() : message();
}

}  // namespace monkey
