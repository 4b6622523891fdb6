// What must hold after every frame, whatever the input:
//
// - after the launch a scene always runs, and outside transitions it shows a
//   screen (a layer that describes itself);
// - no position, scale, rotation or anchor of any node is NaN or infinite;
// - a screen that was left is destroyed by the end of the frame its scene goes
//   (a weak reference to its layer reads null);
// - every action and every timer alive belongs to a node of the running scene
//   (nothing runs for a destroyed or detached screen), and their numbers and the
//   number of live nodes stay under fixed bounds;
// - each time a screen is entered, its own actions and timers, and the number of
//   live nodes outside the scene graph, are what they were the first time that
//   screen was entered (the teeth screen's germs, drawn at random, aside);
// - the screens' own invariants: the teeth task is 1..9 and the tongue task
//   1..3; at rest only the current task's tools have a size; amounts of foam,
//   cavities, germs, dots and stains move in their steps; the water level is
//   1..11; the braces are fitted in order; the navigation buttons are enabled
//   exactly where the task allows.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>

#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "Level_Screen.h"
#include "TongueScreen.h"
#include "audio/audio_engine.h"
#include "director/director.h"
#include "monkey_internal.h"
#include "scene/layer.h"
#include "render/texture.h"
#include "scene/menu.h"
#include "scene/sprite.h"

using namespace sprout;

namespace monkey {

namespace {

// The attribute makes the compiler match each call's arguments to its format text (parameter 1,
// values from 2 on), so a wrong "%ld" shows up at build time.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    // vsnprintf writes at most 511 characters and the terminator, so a longer message is cut,
    // never overrun.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// More than this on one node with no finger down is a pile-up (an endless
// action started again and again and never stopped).
constexpr int kMostActionsAtRest = 16;

// For failure texts. A menu item is named by its normal image; a node that is neither a sprite nor
// such an item, or has no texture, gives "no picture".
std::string pictureOf(const Node* n) {
    const auto* sprite = dynamic_cast<const Sprite*>(n);
    if (const auto* item = dynamic_cast<const MenuItemSprite*>(n)) sprite = item->getNormalImage();
    return sprite && sprite->getTexture() ? sprite->getTexture()->name() : "no picture";
}

// Either axis is enough: x = -1200 counts as parked, x = 1100 with y = 0 does not, although 1100
// is already past the window's 1024.
bool parkedFar(const Node* n) {
    const Vec2 p = n->getPosition();
    return std::fabs(p.x) >= 1200.f || std::fabs(p.y) >= 1200.f;
}

// Drawn somewhere in the window.
bool inSight(const Node* n) {
    // Looks at the node's own visible flag, not at those of its parents. An empty box counts as
    // out of sight wherever it lies.
    if (!n->isVisible()) return false;
    const Rect box = n->boundingBox();
    return !box.isEmpty() && box.intersects(Rect(0.f, 0.f, 1024.f, 768.f));
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The order matters for the wording: a scene gives its name, a screen its class, and other nodes
// fall back to tag and z order.
std::string nameOf(const Node* n) {
    if (const auto* s = dynamic_cast<const Scene*>(n)) return "scene " + s->getName();
    if (const auto* d = dynamic_cast<const DescribedScreen*>(n)) return d->screenClass();
    return "node (tag " + std::to_string(n->getTag()) + ", z " + std::to_string(n->getZOrder()) + ")";
}

// Actions and timers of a node and everything under it.
void countUnder(const Node* root, std::vector<const Node*>& stack, long& nodes, long& actions, long& timers) {
    // Walks the tree with an explicit stack that the caller lends, so its memory is reused. The
    // three counters are added to, not reset: callers must zero them first.
    Scheduler& sched = Director::instance().getScheduler();
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++nodes;
        actions += n->numberOfRunningActions();
        timers += static_cast<long>(sched.countFor(n));
        for (const Node* c : n->getChildren()) stack.push_back(c);
    }
}

// Counts the germs with a tooth number other than 0, so 0 to 3 on a teeth screen and 0 on other
// screens. noteScreen takes this away from the action count.
int germsOf(const Layer* screen) {
    if (const auto* g = dynamic_cast<const Dent_View*>(screen))
        return (g->blue_germ_tooth != 0) + (g->green_germ_tooth != 0) + (g->purple_germ_tooth != 0);
    if (const auto* b = dynamic_cast<const Dent_View_Boy*>(screen))
        return (b->blue_germ_tooth != 0) + (b->green_germ_tooth != 0) + (b->purple_germ_tooth != 0);
    return 0;
}

// Returns "" for a null sprite, so callers may pass marks that are gone.
std::string stepOf(const char* what, const Node* n, int step, int from = 255) {
    if (!n) return "";
    const int o = n->getOpacity();
    // With step 15 from 255, opacity 240 passes (15 % 15 = 0) and 245 fails (10 % 15 = 10). As 255
    // divides by both 5 and 15, a fade in either step lands exactly on 0.
    if ((from - o) % step != 0) return format("%s has opacity %d, off its steps of %d from %d", what, o, step, from);
    return "";
}

// One body serves both teeth screens, which must therefore keep the same member names. It returns
// the first rule broken, or "" when all hold.
template <class S>
std::string checkTeeth(const S* v) {
    const int task = v->task_number;
    if (task < 1 || task > 9) return format("teeth task_number %d is outside 1..9", task);
    // Tools with a plain flag are held when it is not 0. The shower and the water remover are held
    // in states 1 and 3, the braces in states 1 and 2; a new state in which a tool is in hand has
    // to be added here, or the rest rules below are applied to it.
    const bool held = v->brush_active || v->cavity_tool_active || v->germs_tool_active || v->black_dot_tool_active ||
                      v->red_dot_tool_active || v->black_dent_tool_active || v->shower_state == 1 ||
                      v->shower_state == 3 || v->water_remover_state == 1 || v->water_remover_state == 3 ||
                      v->braces_state == 1 || v->braces_state == 2;
    if (!held) {
        // Ties each shelf tool to its task. Both braces belong to task 9, so there two tools may
        // have a size at once.
        const struct {
            const char* name;
            const Sprite* tool;
            int task;
        } tools[] = {{"cavity_tool", v->cavity_tool, 1},           {"brush_tool", v->brush_tool, 2},
                     {"shower_tool", v->shower_tool, 3},           {"germs_tool", v->germs_tool, 4},
                     {"black_dent_tool", v->black_dent_tool, 5},   {"black_dot_tool", v->black_dot_tool, 6},
                     {"red_dot_tool", v->red_dot_tool, 7},         {"water_remover_tool", v->water_remover_tool, 8},
                     {"braces_upper_tool", v->braces_upper_tool, 9}, {"braces_lower_tool", v->braces_lower_tool, 9}};
        for (const auto& t : tools) {
            // An exact comparison with 0 on both axes: a tool of another task still at scale 0.01
            // after everything was let go is a failure.
            if (t.task != task && (t.tool->getScaleX() != 0.f || t.tool->getScaleY() != 0.f))
                return format("at rest in teeth task %d, %s (task %d) has scale (%g, %g)", task, t.name, t.task,
                              t.tool->getScaleX(), t.tool->getScaleY());
            // This one covers the current task's tool too: whatever turned it in the hand must
            // have set it back to exactly 0 by the time no tool is held.
            if (t.tool->getRotation() != 0.f)
                return format("at rest in teeth task %d, %s is turned by %g", task, t.name, t.tool->getRotation());
        }
        // With the tooth panel closed, the shelf shows the task's tools and the
        // pictures of tools in hand are out of sight.
        const bool panelClosed = parkedFar(v->panel_background_menu) && !v->isScheduled(&S::wait) &&
                                 !v->isScheduled(&S::close_wait);
        // The closed panel is recognised by its parked menu and by neither wait callback being
        // scheduled; while one is pending the shelf may still be changing. Once teeth_done is set
        // these visibility rules no longer apply.
        if (panelClosed && !v->teeth_done) {
            for (const auto& t : tools)
                if (t.task == task && !t.tool->isVisible())
                    return format("at rest in teeth task %d its %s is invisible", task, t.name);
            if (inSight(v->brush_in_hand)) return format("at rest in teeth task %d the brush in hand is in sight", task);
            if (inSight(v->black_dent_tool_anim))
                return format("at rest in teeth task %d the pliers in hand are in sight", task);
        }
    }
    // The frame and tick callbacks of the tools live only while their tool is held.
    const struct {
        // Each row pairs a scheduled callback with the state that justifies it, using the same
        // states 1 and 3 as `held` above.
        const char* name;
        bool scheduled, held;
    } callbacks[] = {
        {"dot_remove", v->isScheduled(&S::dot_remove), v->black_dot_tool_active == 1},
        {"red_remove", v->isScheduled(&S::red_remove), v->red_dot_tool_active == 1},
        {"water_anim_start", v->isScheduled(&S::water_anim_start), v->shower_state == 1 || v->shower_state == 3},
        {"suck_water", v->isScheduled(&S::suck_water), v->water_remover_state == 1 || v->water_remover_state == 3},
    };
    // The rule runs one way: a held tool without its callback passes, a callback without its held
    // tool fails.
    for (const auto& c : callbacks)
        if (c.scheduled && !c.held) return format("in teeth task %d, %s is scheduled while its tool is not held", task, c.name);
    // Reads each bubble directly, without stepOf's null test, so the list must hold live sprites.
    for (const Sprite* b : v->bubbles) {
        const int o = b->getOpacity();
        if (o % 5 != 0) return format("a foam bubble has opacity %d, not a multiple of 5", o);
    }
    // Goes through stepOf, so an emptied slot in the list passes.
    for (const Sprite* c : v->cavities)
        if (std::string e = stepOf("a cavity", c, 5); !e.empty()) return e;
    const Sprite* marks[] = {v->blue_germ, v->green_germ, v->purple_germ, v->black_dot1, v->black_dot3,
                             v->black_dot5, v->red_dot1,  v->red_dot3,   v->red_dot2,   v->red_dot4};
    for (const Sprite* m : marks)
        if (std::string e = stepOf("a germ or dot", m, 5); !e.empty()) return e;
    // A germ's tooth number and its sprite must come and go together. germsOf counts by tooth
    // number alone, so a mismatch would also spoil the action baseline taken when the screen is
    // entered.
    const int germ[] = {v->blue_germ_tooth, v->green_germ_tooth, v->purple_germ_tooth};
    const Sprite* germSprite[] = {v->blue_germ, v->green_germ, v->purple_germ};
    for (int i = 0; i < 3; ++i)
        if ((germ[i] != 0) != (germSprite[i] != nullptr))
            return format("germ %d: tooth %d but sprite %s", i, germ[i], germSprite[i] ? "present" : "missing");
    if (v->water_frame < 1 || v->water_frame > 11) return format("water_frame %d is outside 1..11", v->water_frame);
    // Counts fitted braces, 0 to 2. The next check also runs one way: teeth_done needs 2, but 2
    // without teeth_done passes.
    if (v->braces_progress < 0 || v->braces_progress > 2) return format("braces_progress %d", v->braces_progress);
    if (v->teeth_done && v->braces_progress != 2)
        return format("teeth_done with braces_progress %d", v->braces_progress);
    // These are ints used as booleans; a value such as 2 would still act as true elsewhere, so it
    // is caught here.
    for (int f : {v->black_tooth1_replaced, v->black_tooth2_replaced, v->black_tooth3_replaced, v->menu_closed})
        if (f != 0 && f != 1) return format("a 0/1 flag holds %d", f);
    // Comparing floats with == is sound here because 0, 0.25 and 0.5 are exact in binary. A new
    // return time needs its own value in this list.
    if (v->tool_return_time != 0.f && v->tool_return_time != 0.25f && v->tool_return_time != 0.5f)
        return format("tool_return_time %g", v->tool_return_time);
    // Checked with or without a tool in hand: previous is enabled in tasks 2 to 9, next in tasks 1
    // to 8, so in tasks 2 to 8 both are.
    if (v->prev_button->isEnabled() != (task > 1))
        return format("in teeth task %d the previous button is %s", task, v->prev_button->isEnabled() ? "enabled" : "disabled");
    if (v->next_button->isEnabled() != (task < 9))
        return format("in teeth task %d the next button is %s", task, v->next_button->isEnabled() ? "enabled" : "disabled");
    return "";
}

// The counterpart of checkTeeth for the tongue screens, with the same "" or first failure as its
// result.
std::string checkTongue(const tongue::TongueScreen* t) {
    const int task = t->task_number;
    if (task < 1 || task > 3) return format("tongue task_number %d is outside 1..3", task);
    // The sum equals the number of tools held only if each flag is 0 or 1, which is why the loop
    // below tests the flags before `held` is used.
    const int held = t->cavity_tool_active + t->germs_tool_active + t->freshner_tool_active;
    for (int f : {t->cavity_tool_active, t->germs_tool_active, t->freshner_tool_active, t->menu_closed})
        if (f != 0 && f != 1) return format("a tongue 0/1 flag holds %d", f);
    if (held > 1) return format("%d tongue tools are held at once", held);
    // With nothing in hand, tools of other tasks must have scale 0 and the current one must be
    // visible; here no panel state excuses it.
    if (held == 0) {
        const struct {
            const char* name;
            const Sprite* tool;
            int task;
        } tools[] = {{"cavity_tool", t->cavity_tool, 1}, {"germs_tool", t->germs_tool, 2}, {"freshner_tool", t->freshner_tool, 3}};
        for (const auto& tool : tools) {
            if (tool.task != task && (tool.tool->getScaleX() != 0.f || tool.tool->getScaleY() != 0.f))
                return format("at rest in tongue task %d, %s (task %d) has scale (%g, %g)", task, tool.name, tool.task,
                              tool.tool->getScaleX(), tool.tool->getScaleY());
            if (tool.task == task && !tool.tool->isVisible())
                return format("at rest in tongue task %d its %s is invisible", task, tool.name);
            if (tool.tool->getRotation() != 0.f)
                return format("at rest in tongue task %d, %s is turned by %g", task, tool.name, tool.tool->getRotation());
        }
        // In the hand this tool is drawn as two separate sprites, so both have to be hidden when
        // it is put down.
        if (t->cavity_tool_body->isVisible() || t->cavity_tool_head->isVisible())
            return format("at rest in tongue task %d the cavity remover in hand shows", task);
        // Hiding the head does not prove that its actions were stopped, so they are checked
        // separately; left running, they could pile up with each new grab.
        if (t->cavity_tool_head->numberOfRunningActions() > 0)
            return format("at rest in tongue task %d the cavity remover's head still spins (%d actions)", task,
                          t->cavity_tool_head->numberOfRunningActions());
    }
    // Tongue cavities fade in steps of 15 (255, 240, 225 and so on), the stains below in steps of
    // 5.
    for (const Sprite* c : t->cavities)
        if (std::string e = stepOf("a tongue cavity", c, 15); !e.empty()) return e;
    for (const Sprite* s : {t->blue_stain, t->light_blue_stain, t->yellow_stain})
        if (std::string e = stepOf("a tongue stain", s, 5); !e.empty()) return e;
    if (t->tool_return_time != 0.f && t->tool_return_time != 0.5f && t->tool_return_time != 1.f)
        return format("tongue tool_return_time %g", t->tool_return_time);
    // Tasks 1 and 2 fix the state of the previous button; in task 3 either state passes, and the
    // next button is not looked at.
    if (task == 1 && t->prev_button->isEnabled()) return "in tongue task 1 the previous button is enabled";
    if (task == 2 && !t->prev_button->isEnabled()) return "in tongue task 2 the previous button is disabled";
    return "";
}

// Which kinds of node the timers of a scene belong to, e.g. "ParticleSystem 40, Dent_View 2".
std::string timersByKind(const Node* root) {
    // Used for the text of the timer bound failure. It sees just the nodes under `root`, so its
    // numbers may add up to less than the scheduler's total.
    Scheduler& sched = Director::instance().getScheduler();
    std::map<std::string, long> kinds;
    std::vector<const Node*> stack{root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (const std::size_t k = sched.countFor(n)) {
            // typeid names depend on the compiler and are often mangled, so a screen's own class
            // name replaces them where there is one.
            std::string name = typeid(*n).name();
            if (const auto* d = dynamic_cast<const DescribedScreen*>(n)) name = d->screenClass();
            kinds[name] += static_cast<long>(k);
        }
        for (const Node* c : n->getChildren()) stack.push_back(c);
    }
    std::string out;
    for (const auto& kv : kinds) out += (out.empty() ? "" : ", ") + kv.first + " " + std::to_string(kv.second);
    return out;
}

}  // namespace

// Keeps a reference to the options, which must outlive the checker, and starts listening to the
// trace at once.
Checker::Checker(const Options& options) : options_(options) { trace::addSink(this); }

// Must come off the trace here, or the next event would reach a destroyed object.
Checker::~Checker() { trace::removeSink(this); }

// Counts host calls and played effects by name, and remembers looping effects together with the
// screen that was current when they started.
void Checker::record(std::string_view kind, std::string_view name, std::string_view detail) {
    if (kind == "host") ++hostCalls_[std::string(name)];
    if (kind != "audio" || name != "playEffect") return;
    std::string file;
    // The key with its quotes and colon is 8 characters long, so the name starts at f + 8 and runs
    // to the next quote: "file":"a.wav" gives a.wav. Without the key the effect is counted under
    // an empty name.
    if (const std::size_t f = detail.find("\"file\":\""); f != std::string_view::npos) {
        const std::size_t end = detail.find('"', f + 8);
        file = std::string(detail.substr(f + 8, end - f - 8));
    }
    // Has to come before the name is moved into the loop record below.
    ++effects_[file];
    // Effects that do not loop, or carry no id, need no tracking and stop at the return below.
    const std::size_t at = detail.find("\"id\":");
    if (detail.find("\"loop\":true") == std::string_view::npos || at == std::string_view::npos) return;
    // The number starts 5 characters after the key. Twelve characters are enough for a 32-bit id
    // of up to 10 digits, strtoul stops at the first character that is no digit, and the copy into
    // a string gives it the terminator it needs.
    loops_.push_back(Loop{static_cast<unsigned>(std::strtoul(std::string(detail.substr(at + 5, 12)).c_str(), nullptr, 10)),
                          screenSerial_, std::move(file), currentClass_});
}

// A looping sound that a screen started ends with that screen: once another
// screen runs it neither plays nor waits paused (a later "resume all" would
// bring it back).
std::string Checker::checkLoops() {
    AudioEngine& audio = AudioEngine::instance();
    for (std::size_t i = 0; i < loops_.size();) {
        const Loop& l = loops_[i];
        const bool playing = audio.isEffectPlaying(l.id);
        const bool paused = audio.isEffectPaused(l.id);
        if (!playing && !paused) {
            // Ended for good: the last entry takes this place and `i` stays, so that the moved
            // entry is examined too.
            loops_[i] = loops_.back();
            loops_.pop_back();
            continue;
        }
        // Compares serials, not class names: a loop left over from an earlier visit to the same
        // class of screen is caught as well.
        if (l.screen != screenSerial_)
            return format("the looping \"%s\" (effect %u) that %s started is still %s on %s", l.file.c_str(), l.id,
                          l.screenClass.c_str(), playing ? "playing" : "paused", currentClass_.c_str());
        ++i;
    }
    return "";
}

// Catches a new screen before touches can start actions on it. If it is missed here, afterFrame
// notes it at the end of the frame.
void Checker::midFrame() {
    Layer* screen = screenOf(Director::instance().getRunningScene());
    if (screen && screen != current_.get()) noteScreen(screen);
}

// A screen seen for the first time: the one before it has left, and what the
// new one runs of its own is measured before any touch reaches it.
void Checker::noteScreen(Layer* screen) {
    // Must run before current_ and currentClass_ are overwritten. If the old layer is already
    // destroyed the weak reference is null and there is nothing left to watch.
    if (Layer* old = current_.get()) departed_.emplace_back(WeakRef<Layer>(old), currentClass_);
    const std::string from = currentClass_;
    current_ = WeakRef<Layer>(screen);
    // The result is used without a test: `screen` must be a DescribedScreen, which is what
    // screenOf looks for.
    currentClass_ = dynamic_cast<DescribedScreen*>(static_cast<Node*>(screen))->screenClass();
    // The first screen of a run has no predecessor and is not judged. The first wrong way is kept,
    // so a later one cannot hide it.
    if (flowFailure_.empty() && !from.empty()) flowFailure_ = checkFlow(from, currentClass_);
    enteredClass_ = currentClass_;
    // Gives each entry its own number, which checkLoops uses to tell this visit from all others.
    ++screenSerial_;
    ++visits_[currentClass_];
    long nodes = 0;
    entryActions_ = 0;
    entryTimers_ = 0;
    countUnder(screen, stack_, nodes, entryActions_, entryTimers_);
    // With 3 germs and 13 actions the count becomes 10, and with 1 germ and 11 actions also 10, so
    // visits with different random germs can be compared.
    entryActions_ -= germsOf(screen);  // each germ animates forever
    // checkTree does the comparison later, once the nodes outside the scene can be counted with no
    // transition running.
    enteredPending_ = true;
}

// Every way from one screen to another; each patient's screens lead to that
// patient's next ones, and patient selection opens the patient last chosen.
std::string Checker::checkFlow(const std::string& from, const std::string& to) const {
    // Built once, on the first call. A new screen, or a new way between screens, has to be entered
    // here or the run fails when it is taken.
    static const std::map<std::string, std::vector<std::string>> kWays = {
        {"SplashActivity", {"HelloWorld"}},
        {"HelloWorld", {"Level_Screen"}},
        {"Level_Screen", {"HelloWorld", "Dent_View", "Dent_View_Boy"}},
        {"Dent_View", {"Level_Screen", "HelloWorld", "Tongue_view"}},
        {"Dent_View_Boy", {"Level_Screen", "HelloWorld", "Tongue_view_Boy"}},
        {"Tongue_view", {"Normal_View_Done", "Level_Screen", "HelloWorld"}},
        {"Tongue_view_Boy", {"Normal_View_Done_Boy", "Level_Screen", "HelloWorld"}},
        {"Normal_View_Done", {"HelloWorld", "Level_Screen"}},
        {"Normal_View_Done_Boy", {"HelloWorld", "Level_Screen"}},
    };
    // A screen with no row fails like a missing target. No row lists its own class, so going from
    // a screen to a new object of the same class fails too.
    const auto it = kWays.find(from);
    if (it == kWays.end() || std::find(it->second.begin(), it->second.end(), to) == it->second.end())
        return format("%s led to %s, which is no way of the game", from.c_str(), to.c_str());
    // By now the selection screen has been left, so this uses the choice that checkScreen stored
    // after one of its last frames.
    if (from == "Level_Screen" && (to == "Dent_View" || to == "Dent_View_Boy")) {
        const int wanted = to == "Dent_View_Boy" ? Level_Screen::kBoy : Level_Screen::kGirl;
        if (chosen_ != wanted)
            return format("patient selection opened %s with chosen_patient %d", to.c_str(), chosen_);
    }
    return "";
}

// The swap leaves the member empty, so each name is handed out once. If two screens were entered
// since the last call, the later one is returned.
std::string Checker::takeEntered() {
    std::string out;
    out.swap(enteredClass_);
    return out;
}

// One walk over the running scene checks each node and adds up its actions and timers; the totals
// are then compared with those of the engine. Also settles the baseline of a newly entered screen.
std::string Checker::checkTree(const Scene* running, bool transition) {
    Scheduler& sched = Director::instance().getScheduler();
    ActionManager& actions = Director::instance().getActionManager();
    long nodes = 0, treeActions = 0, treeTimers = 0;
    stack_.clear();
    stack_.push_back(running);
    while (!stack_.empty()) {
        const Node* n = stack_.back();
        stack_.pop_back();
        ++nodes;
        // Stops at the first bad node, before such a value can spread into positions worked out
        // from it in later frames.
        if (!finite(n->getPosition()) || !finite(n->getAnchorPoint()) || !std::isfinite(n->getScaleX()) ||
            !std::isfinite(n->getScaleY()) || !std::isfinite(n->getRotation()))
            return format("%s has position (%g, %g), scale (%g, %g), rotation %g", nameOf(n).c_str(),
                          n->getPosition().x, n->getPosition().y, n->getScaleX(), n->getScaleY(), n->getRotation());
        // Sixteen actions on one node pass and seventeen fail, judged only while no finger is
        // down.
        const int own = n->numberOfRunningActions();
        // The scene's own actions are the host's view squeezes, one per call.
        if (atRest_ && own > kMostActionsAtRest && n != running)
            return format("with no finger down %s (%s) runs %d actions", nameOf(n).c_str(),
                          pictureOf(n).c_str(), own);
        treeActions += own;
        treeTimers += static_cast<long>(sched.countFor(n));
        for (const Node* c : n->getChildren()) stack_.push_back(c);
    }
    const long live = Node::liveNodes();
    const std::size_t allTimers = sched.count();
    const std::size_t allActions = actions.count();
    // The peaks are updated before the bounds are tested, so the figures of a failed run include
    // the number that broke the bound.
    peakLiveNodes_ = std::max(peakLiveNodes_, live);
    peakTimers_ = std::max(peakTimers_, allTimers);
    peakActions_ = std::max(peakActions_, allActions);
    // The bound itself is allowed: with the default, 25000 nodes pass and 25001 fail.
    if (live > options_.maxLiveNodes) return format("%ld nodes alive (more than %ld)", live, options_.maxLiveNodes);
    if (allTimers > options_.maxTimers)
        return format("%zu timers scheduled (more than %zu): %s", allTimers, options_.maxTimers,
                      timersByKind(running).c_str());
    // During a transition the totals need not match the tree, so the comparisons below wait.
    // enteredPending_ stays set meanwhile, and the baseline is taken on the first settled frame.
    if (transition) return "";

    // If the manager runs 12 actions and the walk found 10, the other 2 belong to nodes that are
    // detached or kept alive elsewhere.
    if (static_cast<long>(allActions) != treeActions)
        return format("%ld actions run on nodes outside the running scene (%zu in all, %ld in the scene)",
                      static_cast<long>(allActions) - treeActions, allActions, treeActions);
    if (static_cast<long>(allTimers) != treeTimers)
        return format("%ld timers belong to nodes outside the running scene (%zu in all, %ld in the scene)",
                      static_cast<long>(allTimers) - treeTimers, allTimers, treeTimers);

    // Live nodes the walk did not reach: 900 alive with 880 in the scene leaves 20. Growth here
    // from visit to visit means nodes are being kept.
    const long offTree = live - nodes;
    if (enteredPending_) {
        enteredPending_ = false;
        Baseline& b = baselines_[currentClass_];
        // -1 marks a class not entered before; its first visit sets the numbers and is not judged
        // itself.
        if (b.actions < 0) {
            b.actions = entryActions_;
            b.timers = entryTimers_;
            b.offTree = offTree;
        } else {
            // The comparison is exact in both directions, so even one action too many, or one
            // missing, shows on the second visit.
            if (entryActions_ != b.actions)
                return format("%s entered with %ld actions of its own (%ld the first time)", currentClass_.c_str(),
                              entryActions_, b.actions);
            if (entryTimers_ != b.timers)
                return format("%s entered with %ld timers (%ld the first time)", currentClass_.c_str(), entryTimers_,
                              b.timers);
            if (offTree != b.offTree)
                return format("%s entered with %ld live nodes outside the scene (%ld the first time)",
                              currentClass_.c_str(), offTree, b.offTree);
        }
    }
    return "";
}

// Picks the rules by the screen's real type. Screens that match none of these types have no rules
// of their own and pass.
std::string Checker::checkScreen(const Layer* screen) {
    if (const auto* g = dynamic_cast<const Dent_View*>(screen)) return checkTeeth(g);
    if (const auto* b = dynamic_cast<const Dent_View_Boy*>(screen)) return checkTeeth(b);
    if (const auto* t = dynamic_cast<const tongue::TongueScreen*>(screen)) return checkTongue(t);
    if (const auto* l = dynamic_cast<const Level_Screen*>(screen)) {
        // Stored on each settled frame, because checkFlow needs the choice after this screen has
        // been replaced.
        chosen_ = l->chosen_patient;
        if (l->chosen_patient < 0 || l->chosen_patient > 2) return format("chosen_patient %d", l->chosen_patient);
    }
    return "";
}

// The order counts: the current screen is settled first, then the tree is checked against it, then
// the way it was reached, its loops and its own rules.
std::string Checker::afterFrame(int fingersDown) {
    atRest_ = fingersDown == 0;
    const Scene* running = Director::instance().getRunningScene();
    // A missing scene is tolerated until the first one has been seen, and no longer than frame 1;
    // afterwards it is a failure.
    if (!running) return launched_ || Director::instance().getFrameCount() > 1 ? "no scene runs" : "";
    launched_ = true;
    const bool transition = running->isTransition();

    if (!transition) {
        Layer* screen = screenOf(running);
        if (!screen) return format("the running scene \"%s\" shows no screen", running->getName().c_str());
        if (screen != current_.get()) noteScreen(screen);
        // Outside a transition each screen that was left must be gone. Dead entries are removed by
        // moving the last one into their place, without advancing `i`.
        for (std::size_t i = 0; i < departed_.size();) {
            if (departed_[i].first.get())
                return format("the %s screen that was left is still alive after its scene went",
                              departed_[i].second.c_str());
            departed_[i] = departed_.back();
            departed_.pop_back();
        }
    }
    if (std::string e = checkTree(running, transition); !e.empty()) return e;
    peakVoices_ = std::max(peakVoices_, AudioEngine::instance().activeVoices());
    // noteScreen cannot return a failure, so it leaves one here. It is reported even while a
    // transition runs and is not cleared afterwards.
    if (!flowFailure_.empty()) return flowFailure_;
    if (transition) return "";
    // Judged outside transitions only, so a loop has until the transition ends to be stopped.
    if (std::string e = checkLoops(); !e.empty()) return e;
    return checkScreen(current_.get());
}

// Fills in the figures the checker gathers and leaves the others, such as steps and frame times,
// to the caller.
void Checker::addFigures(Figures& f) const {
    long entries = 0;
    for (const auto& kv : visits_) entries += kv.second;
    // The first screen entered is no change: 5 entries make 4 changes, and a run without a screen
    // gives 0 instead of -1.
    f.sceneChanges = entries > 0 ? entries - 1 : 0;
    f.visits.clear();
    // Copied entry by entry because the checker's maps are unordered while the figures use a
    // sorted map, which gives the report a fixed order.
    for (const auto& kv : visits_) f.visits[kv.first] = kv.second;
    f.peakLiveNodes = peakLiveNodes_;
    f.peakTimers = peakTimers_;
    f.peakActions = peakActions_;
    f.peakVoices = peakVoices_;
    f.effects.clear();
    for (const auto& kv : effects_) f.effects[kv.first] = kv.second;
    f.hostCalls.clear();
    for (const auto& kv : hostCalls_) f.hostCalls[kv.first] = kv.second;
}

}  // namespace monkey
