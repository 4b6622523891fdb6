// The tongue screen as it is created, row by row, for both patients, on a
// window that is not 1024 x 768 (so x and y factors mixed up show): every
// node's picture, place, scale, z-order, visibility and drawing order, the two
// menus and their items, the frame animations, and the screen factories.
#include <cmath>
#include <string>
#include <vector>

#include "Tongue_view.h"
#include "Tongue_view_Boy.h"
#include "base/ref.h"
#include "tongue_fixture.h"

using namespace sprout;
using tongue::TongueScreen;

namespace tongue_test {
namespace {

struct Patient {
    const char* name;
    Scene* (*scene)();
    TongueScreen* (*create)();
    const char* className;
    const char* character;
};

const Patient kPatients[] = {
    {"girl", &Tongue_view::scene, [] { return static_cast<TongueScreen*>(Tongue_view::create()); }, "Tongue_view",
     "tongue_cleaner_view_girl_character.png"},
    {"boy", &Tongue_view_Boy::scene, [] { return static_cast<TongueScreen*>(Tongue_view_Boy::create()); },
     "Tongue_view_Boy", "boy_tongue_view_character.png"},
};

void PrintTo(const Patient& p, std::ostream* os) { *os << p.name; }
std::string patientName(const ::testing::TestParamInfo<Patient>& info) { return info.param.name; }

// How a node is scaled: x by fx and y by fy, uniformly by s, not at all (1), or to nothing.
enum class Scale { FxFy, S, One, Zero };

constexpr float kFx = 1.25f, kFy = 0.78125f, kS = (kFx + kFy) / 2.f;

void expectScale(const Node* n, Scale scale) {
    const float want[][2] = {{kFx, kFy}, {kS, kS}, {1.f, 1.f}, {0.f, 0.f}};
    const auto& w = want[static_cast<int>(scale)];
    EXPECT_FLOAT_EQ(n->getScaleX(), w[0]);
    EXPECT_FLOAT_EQ(n->getScaleY(), w[1]);
}

// An endless frame animation: each frame shown `delay` seconds, then a pause.
struct Loop {
    std::vector<const char*> frames;
    float delay;
    float pause;
    float cycle() const { return static_cast<float>(frames.size()) * delay + pause; }
    // The picture `t` seconds after the start, or null within `margin` of a change.
    const char* at(float t, float margin) const {
        const float phase = std::fmod(t, cycle());
        const float shown = static_cast<float>(frames.size()) * delay;
        if (phase >= shown) return phase - shown < margin || cycle() - phase < margin ? nullptr : frames.back();
        const float k = std::floor(phase / delay);
        const float into = phase - k * delay;
        if (into < margin || delay - into < margin) return nullptr;
        return frames[static_cast<std::size_t>(k)];
    }
};

class TongueLayoutTest : public GameTest, public ::testing::WithParamInterface<Patient> {
protected:
    TongueLayoutTest() : GameTest(options(1280.f, 600.f)) {}
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        open(GetParam().scene());
        t = screenOf<TongueScreen>();
        ASSERT_NE(t, nullptr);
        ASSERT_FLOAT_EQ(t->x_factor, kFx);
        ASSERT_FLOAT_EQ(t->y_factor, kFy);
    }
    // Plays frames one by one for `seconds` and checks each sprite's picture
    // against its loop, started `startedAt` frames before the first of them.
    void expectLoops(const std::vector<std::pair<const Sprite*, Loop>>& loops, float seconds, int startedAt) {
        // Where an animation starts within a frame of its action is the engine's
        // business: pictures within two frames of a change are not judged.
        const float margin = 2.f * HeadlessRuntime::kFrame + 1e-3f;
        std::vector<int> judged(loops.size(), 0);
        for (int frame = startedAt; frame * HeadlessRuntime::kFrame < seconds; ++frame) {
            const float time = static_cast<float>(frame) * HeadlessRuntime::kFrame;
            for (std::size_t i = 0; i < loops.size(); ++i) {
                const char* want = loops[i].second.at(time, margin);
                if (!want) continue;
                ++judged[i];
                ASSERT_EQ(pictureOf(loops[i].first), want) << "loop " << i << " at " << time << " s";
            }
            rt.step();
        }
        for (std::size_t i = 0; i < loops.size(); ++i)
            EXPECT_GE(judged[i], 2 * static_cast<int>(loops[i].second.frames.size())) << "loop " << i;
    }

    TongueScreen* t = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Patients, TongueLayoutTest, ::testing::ValuesIn(kPatients), patientName);

TEST_P(TongueLayoutTest, EveryNodeStandsWhereTheLayoutPutsItInDrawingOrder) {
    struct Row {
        const char* name;
        const Node* node;
        const char* picture;  // null: not a sprite
        Vec2 at;              // a design point, or a window point where `window` is set
        bool window;
        Scale scale;
        int z;
        bool visible;
    };
    // In the order of the layout, which is the order the nodes are added in.
    const Row rows[] = {
        {"character_sprite", t->character_sprite, GetParam().character, {640, 300}, true, Scale::FxFy, 0, true},
        {"top_menu", t->top_menu, nullptr, {640, 300}, true, Scale::One, 10, true},
        {"shelf_sprite", t->shelf_sprite, "shelf.png", {531, 129}, false, Scale::FxFy, 0, true},
        {"nav_menu", t->nav_menu, nullptr, {530, 130}, false, Scale::One, 0, true},
        {"cavities[1]", t->cavities[0], "tongue_cavity1.png", {449, 366}, false, Scale::FxFy, 0, true},
        {"cavities[2]", t->cavities[1], "tongue_cavity2.png", {497, 376}, false, Scale::FxFy, 0, true},
        {"cavities[3]", t->cavities[2], "tongue_cavity2.png", {596, 360}, false, Scale::FxFy, 0, true},
        {"cavities[4]", t->cavities[3], "tongue_cavity1.png", {539, 341}, false, Scale::FxFy, 0, true},
        {"blue_stain", t->blue_stain, "tongue_blue1.png", {558, 402}, false, Scale::FxFy, 0, true},
        {"light_blue_stain", t->light_blue_stain, "tongue_light_blue1.png", {439, 428}, false, Scale::FxFy, 0, true},
        {"yellow_stain", t->yellow_stain, "tongue_yellow1.png", {502, 314}, false, Scale::FxFy, 0, true},
        {"tool_probe", t->tool_probe, "black_dot4.png", {517, -600}, false, Scale::FxFy, 0, false},
        {"cavity_tool_head", t->cavity_tool_head, "cavity_remover_btn_tongue2.png", {517, 135}, false, Scale::S, 0,
         false},
        {"cavity_tool_body", t->cavity_tool_body, "cavity_remover_btn_tongue1.png", {517, 135}, false, Scale::FxFy, 0,
         false},
        {"cavity_tool", t->cavity_tool, "cavity_remover_btn_tongue.png", {517, 135}, false, Scale::FxFy, 0, true},
        {"germs_tool", t->germs_tool, "germs_remover_btn1.png", {517, 135}, false, Scale::Zero, 0, true},
        {"spray_sprite", t->spray_sprite, "spray1.png", {517000, 135000}, false, Scale::FxFy, 2, true},
        {"freshner_tool", t->freshner_tool, "mouth_freshner_tongue.png", {517, 135}, false, Scale::Zero, 2, true},
        {"spray_particles", t->spray_particles, nullptr, {10000, 10000}, true, Scale::FxFy, 100, true},
        {"hint_sprite", t->hint_sprite, "REMOVE_TONGUE_CAVITY.png", {-200, 317}, false, Scale::FxFy, 0, true},
    };
    const Node* previous = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.node, nullptr);
        EXPECT_EQ(r.node->getParent(), t);
        if (r.picture) {
            EXPECT_EQ(pictureOf(dynamic_cast<const Sprite*>(r.node)), r.picture);
        }
        EXPECT_EQ(r.node->getPosition(), r.window ? r.at : Vec2(r.at.x * kFx, r.at.y * kFy));
        expectScale(r.node, r.scale);
        EXPECT_EQ(r.node->getZOrder(), r.z);
        EXPECT_EQ(r.node->isVisible(), r.visible);
        EXPECT_EQ(r.node->getOpacity(), 255);
        if (previous) {
            EXPECT_GT(r.node->getOrderOfArrival(), previous->getOrderOfArrival());
        }
        previous = r.node;
    }
    EXPECT_EQ(t->spray_particles->definition().file, "drug_spray_particle.plist");
    // Nothing else is on the screen at creation but the wordless guide, made
    // after the layout: its three markers, the two glows, the hand, the stars and
    // the guide itself.
    const guide::TaskGuide& g = t->taskGuide();
    const Node* guideNodes[] = {g.marker(1), g.marker(2), g.marker(3), g.toolGlow(), g.arrowGlow(),
                                g.hand(),    g.stars(),   &g};
    ASSERT_EQ(t->getChildren().size(), std::size(rows) + std::size(guideNodes));
    for (const Node* n : guideNodes) {
        EXPECT_EQ(n->getParent(), t);
        EXPECT_GT(n->getOrderOfArrival(), previous->getOrderOfArrival());
    }
}

TEST_P(TongueLayoutTest, TheTopMenuParksAllButTheLevelButtonAndTheNavigationSitsAtTheShelf) {
    struct Item {
        const char* name;
        const MenuItemSprite* item;
        const char* picture;
        Vec2 offset;  // design offset from the menu's place
        int tag;      // -1: none
        bool visible, enabled;
    };
    // In the top menu's order.
    const Item top[] = {
        {"home_button", t->home_button, "HOME.png", {-40000, 200}, 102, false, false},
        {"level_button", t->level_button, "MENU.png", {-400, 200}, 103, true, true},
        {"sound_button", t->sound_button, "soundon.png", {-40000, 200}, -1, false, false},
        {"settings_button", t->settings_button, "setting.png", {-40000, 200}, 101, true, true},
    };
    ASSERT_EQ(t->top_menu->getChildren().size(), std::size(top));
    for (std::size_t i = 0; i < std::size(top); ++i) {
        const Item& it = top[i];
        SCOPED_TRACE(it.name);
        EXPECT_EQ(t->top_menu->getChildren()[i], it.item);
        EXPECT_EQ(pictureOf(it.item->getNormalImage()), it.picture);
        EXPECT_EQ(pictureOf(it.item->getSelectedImage()), it.picture);
        EXPECT_EQ(it.item->getPosition(), Vec2(it.offset.x * kFx, it.offset.y * kFy));
        expectScale(it.item, Scale::FxFy);
        if (it.tag >= 0) {
            EXPECT_EQ(it.item->getTag(), it.tag);
        }
        EXPECT_EQ(it.item->isVisible(), it.visible);
        EXPECT_EQ(it.item->isEnabled(), it.enabled);
    }
    // The one control in reach: design point (112, 584), from the window centre.
    EXPECT_EQ(placeOf(t->level_button), Vec2(640 - 400 * kFx, 300 + 200 * kFy));

    // Previous on the left, next on the right, fx·700 apart, centred on the menu.
    ASSERT_EQ(t->nav_menu->getChildren().size(), 2u);
    EXPECT_EQ(t->nav_menu->getChildren()[0], t->prev_button);
    EXPECT_EQ(t->nav_menu->getChildren()[1], t->next_button);
    for (const MenuItemSprite* b : {t->prev_button, t->next_button}) expectScale(b, Scale::S);
    EXPECT_EQ(pictureOf(t->prev_button->getNormalImage()), "PRE.png");
    EXPECT_EQ(pictureOf(t->prev_button->getSelectedImage()), "PRE.png");
    EXPECT_EQ(pictureOf(t->next_button->getNormalImage()), "NEXT.png");
    EXPECT_EQ(pictureOf(t->next_button->getSelectedImage()), "NEXT.png");
    EXPECT_EQ(t->prev_button->getTag(), 102);
    EXPECT_EQ(t->next_button->getTag(), 101);
    EXPECT_FALSE(t->prev_button->isEnabled());
    EXPECT_EQ(t->prev_button->getOpacity(), 100);
    EXPECT_TRUE(t->next_button->isEnabled());
    EXPECT_EQ(t->next_button->getOpacity(), 255);
    const Rect prev = t->prev_button->boundingBox(), next = t->next_button->boundingBox();
    EXPECT_NEAR(next.minX() - prev.maxX(), 700 * kFx, 1e-3);
    EXPECT_NEAR(prev.midX() + next.midX(), 0.f, 1e-3);
    EXPECT_EQ(prev.midY(), next.midY());
}

TEST_P(TongueLayoutTest, TheStainsAndTheSprayCloudAnimateFromCreationOn) {
    const Loop spray{{"spray1.png", "spray2.png", "spray3.png"}, 0.1f, 0.1f};
    expectLoops({{t->blue_stain, Loop{{"tongue_blue1.png", "tongue_blue2.png"}, 0.5f, 0.f}},
                 {t->light_blue_stain, Loop{{"tongue_light_blue1.png", "tongue_light_blue2.png"}, 0.5f, 0.f}},
                 {t->yellow_stain, Loop{{"tongue_yellow1.png", "tongue_yellow2.png"}, 0.5f, 0.f}},
                 {t->spray_sprite, spray}},
                2.5f, 1);
}

TEST_P(TongueLayoutTest, TheHeldGermsRemoverRunsItsSevenFramesOverAndOver) {
    press(t->next_button);
    rt.advance(1.0);
    const Vec2 shelf(517 * kFx, 135 * kFy);
    rt.touchDown(shelf);
    rt.step();
    ASSERT_EQ(t->germs_tool_active, 1);
    const char* a = "germs_remover_btn1.png";
    const char* b = "germs_remover_btn2.png";
    expectLoops({{t->germs_tool, Loop{{a, b, a, b, a, b, a}, 0.1f, 0.f}}}, 2.0f, 1);
    rt.touchUp(shelf);
    rt.step();
}

// ---- the factories ----

TEST_P(TongueLayoutTest, TheFactoriesMakeAFreshScreenAndASceneHoldingOne) {
    RefPtr<TongueScreen> made(GetParam().create());
    ASSERT_TRUE(made);
    EXPECT_EQ(std::string(made->screenClass()), GetParam().className);
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_EQ(made->task_number, 1);
    EXPECT_EQ(made->menu_closed, 1);
    EXPECT_EQ(pictureOf(made->character_sprite), GetParam().character);

    Scene* scene = GetParam().scene();
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(std::string(describedScreenOf(scene)->screenClass()), GetParam().className);
    rt.step();
}

}  // namespace
}  // namespace tongue_test
