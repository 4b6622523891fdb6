// The teeth screen's guide (TaskGuide.h): what each task still has to treat, and
// the guide's place on the screen.

#include "TeethScreen.h"

#include <utility>

#include "TeethScreenParts.h"

using namespace sprout;
using namespace teeth::parts;

namespace teeth {

namespace {

// The tooth the hand points at while the mouth is to be filled with water or
// emptied: the spray and the suction work over any of the first sixteen.
constexpr int kWaterTooth = 4;
// The markers along the shelf's front edge, centred under the tray.
constexpr Vec2 kFirstMarker{256.f, 31.f};
constexpr float kMarkerStep = 64.f;
// The markers over the shelf and over the lower ends of the tools resting on it
// (z 20000, added before them), so the whole row always shows; the hand over
// them, under the tooth panel (21000).
constexpr int kMarkerZ = 20000;
constexpr int kGuideZ = 20001;

// Germs and dots: each a sprite and the tooth it was drawn on (0: never drawn).
using Drawn = std::pair<Sprite*, int>;

// The first drawn one still on its tooth (a killed germ or a removed dot is parked).
template <std::size_t N>
const Node* firstOnTooth(const Drawn (&drawn)[N]) {
    for (const auto& [sprite, on] : drawn)
        if (on != 0 && sprite->getPosition() != kParked) return sprite;
    return nullptr;
}

}  // namespace

// Task by task, what "done" means: the first node returned is what the hand
// points at; a task whose function returns null has nothing left to treat.
const Node* (TeethScreen::*const TeethScreen::kTaskLeft[9])() const = {
    &TeethScreen::cavitiesLeft,   &TeethScreen::foamToMake,    &TeethScreen::rinseLeft,
    &TeethScreen::germsLeft,      &TeethScreen::blackTeethLeft, &TeethScreen::blackDotsLeft,
    &TeethScreen::redDotsLeft,    &TeethScreen::waterLeft,      &TeethScreen::bracesLeft,
};

// Every cavity burst (a faded one still waits for its last touch).
const Node* TeethScreen::cavitiesLeft() const {
    for (Sprite* cavity : cavities)
        if (cavity->isVisible()) return cavity;
    return nullptr;
}

// The foam full: every bubble brushed up to full opacity.
const Node* TeethScreen::foamToMake() const {
    for (Sprite* bubble : bubbles)
        if (bubble->getOpacity() != 255) return bubble;
    return nullptr;
}

// The foam washed away and the mouth filled with water to the top.
const Node* TeethScreen::rinseLeft() const {
    for (Sprite* bubble : bubbles)
        if (bubble->getOpacity() != 0) return bubble;
    if (!water_sprite->isVisible() || water_frame < kWaterFrames) return tooth(kWaterTooth);
    return nullptr;
}

// Every germ drawn killed (a killed germ is parked).
const Node* TeethScreen::germsLeft() const {
    return firstOnTooth(
        {{blue_germ, blue_germ_tooth}, {green_germ, green_germ_tooth}, {purple_germ, purple_germ_tooth}});
}

// Every black tooth shown pulled and replaced.
const Node* TeethScreen::blackTeethLeft() const {
    const int replaced[3] = {black_tooth1_replaced, black_tooth2_replaced, black_tooth3_replaced};
    for (int i = 0; i < 3; ++i)
        if (black_teeth[i]->isVisible() && replaced[i] == 0) return black_teeth[i];
    return nullptr;
}

// Every black dot drawn removed (a removed dot is parked).
const Node* TeethScreen::blackDotsLeft() const {
    return firstOnTooth(
        {{black_dot1, black_dot1_tooth}, {black_dot3, black_dot3_tooth}, {black_dot5, black_dot5_tooth}});
}

// Every red dot drawn removed.
const Node* TeethScreen::redDotsLeft() const {
    return firstOnTooth(
        {{red_dot1, red_dot1_tooth}, {red_dot3, red_dot3_tooth}, {red_dot2, red_dot2_tooth}, {red_dot4, red_dot4_tooth}});
}

// The water sucked out: none left in the mouth.
const Node* TeethScreen::waterLeft() const { return water_sprite->isVisible() ? tooth(kWaterTooth) : nullptr; }

// Both braces fitted: the upper ones over tooth 5, then the lower ones over tooth 13.
const Node* TeethScreen::bracesLeft() const {
    if (braces_progress == 0) return tooth(5);
    if (braces_progress == 1) return tooth(13);
    return nullptr;
}

guide::Now TeethScreen::guideNow() const {
    guide::Now now;
    if (task_number < 1 || task_number > 9) return now;
    now.task = task_number;
    // The task's tool on the shelf; the lower braces take over once the upper ones sit.
    for (const ShelfTool& t : kShelf) {
        if (t.task != task_number) continue;
        now.tool = this->*t.tool;
        break;
    }
    if (task_number == 9 && braces_progress == 1) now.tool = braces_lower_tool;
    now.leftAt((this->*kTaskLeft[task_number - 1])());
    now.goOn = task_number < 9 ? static_cast<const Node*>(next_button) : next_view_button;
    // The tooth panel, from the pliers' reach to its last second, and the way out.
    now.busy = panel_background_menu->getPosition() != kParked || teeth_done == 1;
    return now;
}

void TeethScreen::buildGuide() {
    const guide::Layout layout{9, shelf_sprite, kFirstMarker, kMarkerStep, kMarkerZ, kGuideZ};
    guide_ = guide::TaskGuide::create(this, *this, layout, screen::Factors{x_factor, y_factor});
}

}  // namespace teeth
