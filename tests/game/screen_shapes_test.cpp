// The game on surfaces of every shape and density, with its own pictures and
// the GL renderer on an offscreen surface: round buttons stay round, a tap
// lands where a picture is drawn, side art fills the bands and takes no tap,
// the sharp pictures come only to dense screens and are sharper there, and the
// pictures of left screens are freed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Normal_View_Done.h"
#include "Normal_View_Done_Boy.h"
#include "ScreenState.h"
#include "SplashActivity.h"
#include "Tongue_view.h"
#include "Tongue_view_Boy.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "director/director.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "render/png.h"
#include "render/texture.h"
#include "render/texture_cache.h"

using namespace sprout;

namespace {

struct Rgb {
    int r, g, b;
};

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;  // rows top to bottom
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return Rgb{-1, -1, -1};
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    bool dark(int x, int y) const {  // the art's plum outline
        const Rgb c = at(x, y);
        return c.r >= 0 && c.r < 100 && c.g < 80 && c.b < 110;
    }
    // Mean squared step of luminance between neighbouring pixels: a blurred
    // edge spreads the same rise over more pixels and scores lower.
    double edgeEnergy() const {
        auto lum = [&](int x, int y) {
            const Rgb c = at(x, y);
            return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        };
        double sum = 0.0;
        for (int y = 0; y + 1 < h; ++y)
            for (int x = 0; x + 1 < w; ++x) {
                const double l = lum(x, y), dx = lum(x + 1, y) - l, dy = lum(x, y + 1) - l;
                sum += dx * dx + dy * dy;
            }
        return sum / (static_cast<double>(w) * h);
    }
};

template <class T>
T* screenAs() {
    Scene* s = Director::instance().getRunningScene();
    if (!s) return nullptr;
    for (Node* n : s->getChildren())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

std::string running() {
    const DescribedScreen* d = describedScreenOf(Director::instance().getRunningScene());
    return d ? d->screenClass() : "";
}

// The game launched headless on a GL surface of the given size and fit.
class ShapedGame {
public:
    ShapedGame(int w, int h, ResolutionPolicy fit) : w_(w), h_(h) {
        HeadlessRuntime::Options o;
        o.width = static_cast<float>(w);
        o.height = static_cast<float>(h);
        o.withDesignResolution = false;  // the application sets it, with the host's fit
        o.fit = fit;
        rt = std::make_unique<HeadlessRuntime>(o);
        AudioEngine::selectBackend("none");
        GlView::Options vo;
        vo.width = w;
        vo.height = h;
        vo.headless = true;
        view = GlView::create(vo);
        if (view) rt->setRenderer(&view->renderer());
    }
    ~ShapedGame() {
        rt.reset();  // scenes and textures go while the context lives
        view.reset();
    }
    bool ok() const { return view != nullptr; }
    void launch() {
        app = std::make_unique<AppDelegate>();
        app->run();
        rt->step();
    }
    Shot shot() {
        Director::instance().drawScene();
        Shot s;
        view->readFrame(s.px, s.w, s.h);
        return s;
    }
    // A finger down and up at a surface pixel (origin top left).
    void tapPixel(Vec2 p) {
        TouchPoint t{0, p.x, p.y};
        Director::instance().getTouchDispatcher().post(TouchPhase::Began, &t, 1);
        rt->step();
        Director::instance().getTouchDispatcher().post(TouchPhase::Ended, &t, 1);
        rt->step();
    }
    // Where a node's box centre is drawn, in surface pixels (origin top left).
    static Vec2 drawnCentre(const Node* n) {
        const Rect b = n->boundingBox();
        return Director::instance().convertToUI(Vec2(b.midX(), b.midY()));
    }

    int w_, h_;
    std::unique_ptr<HeadlessRuntime> rt;
    std::unique_ptr<GlView> view;
    std::unique_ptr<AppDelegate> app;
};

bool haveResources() {
    return FileUtils::instance().exists("splash_tessurik_landscape.png") &&
           FileUtils::instance().exists("2x/splash_tessurik_landscape.png") &&
           FileUtils::instance().exists("side_home.png");
}

struct Size2 {
    const char* name;
    int w, h;
    bool sharp;
};
const Size2 kSizes[] = {
    {"2400x1080", 2400, 1080, false},
    {"1920x1080", 1920, 1080, false},
    {"800x480", 800, 480, false},
    {"2048x1536", 2048, 1536, true},
};

class ScreenShapes : public ::testing::TestWithParam<Size2> {
protected:
    void SetUp() override {
        if (!haveResources()) GTEST_SKIP() << "the game's Resources/ (with 2x/ and the side art) are not built";
    }
};

// The picture's own colour at its centre (straight alpha, opaque there).
Rgb centreColour(const Sprite* s) {
    Rgb c{-1, -1, -1};
    const std::string path = FileUtils::instance().fullPathFor(s->getTexture()->name());
    auto data = FileUtils::readPath(path);
    png::Image img;
    if (!data || !png::decode(data->data(), data->size(), img)) return c;
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(img.height / 2) * img.width + img.width / 2) * 4];
    if (p[3] < 250) return c;
    return Rgb{p[0], p[1], p[2]};
}

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (want.r >= 0 && d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

// Width over height of the round button drawn around `centre`: the outermost
// outline pixels along its middle row and column, scanned from outside in.
double roundness(const Shot& s, Vec2 centre, float radiusX, float radiusY) {
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    const int rx = static_cast<int>(radiusX * 1.1f), ry = static_cast<int>(radiusY * 1.1f);
    int left = cx - rx, right = cx + rx, top = cy - ry, bottom = cy + ry;
    while (left < cx && !s.dark(left, cy)) ++left;
    while (right > cx && !s.dark(right, cy)) --right;
    while (top < cy && !s.dark(cx, top)) ++top;
    while (bottom > cy && !s.dark(cx, bottom)) --bottom;
    return static_cast<double>(right - left) / static_cast<double>(std::max(1, bottom - top));
}

TEST_P(ScreenShapes, ShowAllKeepsButtonsRoundAndTapsLandOnThePicturesDrawn) {
    const Size2 size = GetParam();
    ShapedGame g(size.w, size.h, ResolutionPolicy::ShowAll);
    if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
    g.launch();
    EXPECT_EQ(Director::instance().getWinSize(), Size(1024, 768));
    auto* splash = screenAs<SplashActivity>();
    ASSERT_NE(splash, nullptr);

    // The bands take no tap: the splash stays.
    const Director::Viewport v = Director::instance().getViewport();
    if (v.x > 0) {
        g.tapPixel(Vec2(v.x / 2.f, size.h / 2.f));
        g.tapPixel(Vec2(size.w - v.x / 2.f, ShapedGame::drawnCentre(splash->play_button).y));
        EXPECT_EQ(running(), "SplashActivity");
    }
    // The play button's own colour is where the touch mapping says it is drawn,
    // and a tap there opens home.
    const Vec2 play = ShapedGame::drawnCentre(splash->play_button);
    const Shot s = g.shot();
    EXPECT_TRUE(near(s.at(static_cast<int>(play.x), static_cast<int>(play.y)), centreColour(splash->play_button), 24));
    g.tapPixel(play);
    EXPECT_EQ(running(), "HelloWorld");

    // Home's round play button is as wide as it is high, on every shape.
    g.rt->step(90);
    auto* home = screenAs<HelloWorld>();
    ASSERT_NE(home, nullptr);
    const Rect box = home->play_button->boundingBox();
    const float scale = static_cast<float>(v.width) / 1024.f;
    const double r = roundness(g.shot(), ShapedGame::drawnCentre(home->play_button), box.size.width / 2 * scale,
                               box.size.height / 2 * scale);
    EXPECT_NEAR(r, 1.0, 0.04);
}

TEST_P(ScreenShapes, TheSharpSetComesOnlyToDenseSurfacesAndNothingMoves) {
    const Size2 size = GetParam();
    std::string reference;
    {
        ShapedGame g(1024, 768, ResolutionPolicy::ExactFit);
        if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
        g.launch();
        g.rt->step(20);
        reference = runningScreenState();
    }
    ShapedGame g(size.w, size.h, ResolutionPolicy::ShowAll);
    g.launch();
    g.rt->step(20);
    EXPECT_EQ(Director::instance().getContentScaleFactor(), size.sharp ? 2.f : 1.f);
    auto* splash = screenAs<SplashActivity>();
    ASSERT_NE(splash, nullptr);
    for (const Sprite* sprite : {splash->splash_sprite, splash->play_button}) {
        const Texture2D* t = sprite->getTexture();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelsWide(), static_cast<int>(t->contentSize().width) * (size.sharp ? 2 : 1)) << t->name();
    }
    // Positions, sizes, scales and boxes in the state dump are those of 1024 x 768.
    EXPECT_EQ(runningScreenState(), reference);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShapes, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size2>& i) { return std::string("s") + i.param.name; });

class ScreenShapesOnce : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveResources()) GTEST_SKIP() << "the game's Resources/ (with 2x/ and the side art) are not built";
    }
};

// The measure itself: exact fit stretches the round button 1.67 times on 20:9.
TEST_F(ScreenShapesOnce, ExactFitStretchesTheRoundButton) {
    ShapedGame g(2400, 1080, ResolutionPolicy::ExactFit);
    if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
    g.launch();
    auto* splash = screenAs<SplashActivity>();
    ASSERT_NE(splash, nullptr);
    g.tapPixel(ShapedGame::drawnCentre(splash->play_button));
    ASSERT_EQ(running(), "HelloWorld");
    g.rt->step(90);
    auto* home = screenAs<HelloWorld>();
    const Rect box = home->play_button->boundingBox();
    const double r = roundness(g.shot(), ShapedGame::drawnCentre(home->play_button), box.size.width / 2 * 2400 / 1024,
                               box.size.height / 2 * 1080 / 768);
    EXPECT_NEAR(r, (2400.0 / 1024) / (1080.0 / 768), 0.06);
}

// The bands show the screen's side art, not black.
TEST_F(ScreenShapesOnce, TheBandsShowSideArt) {
    ShapedGame g(2400, 1080, ResolutionPolicy::ShowAll);
    if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
    g.launch();
    const Shot s = g.shot();
    int black = 0, total = 0;
    for (int y = 0; y < s.h; y += 10)
        for (int x : {10, 200, 400, 2000, 2200, 2390}) {
            const Rgb c = s.at(x, y);
            ++total;
            if (c.r + c.g + c.b < 30) ++black;
        }
    EXPECT_LT(black, total / 20) << black << " of " << total << " band pixels are black";
}

// On a 2048 x 1536 tablet the sharp pictures give crisper edges than the 1x
// ones magnified to the same surface.
TEST_F(ScreenShapesOnce, TheSharpSetIsSharperThanTheMagnifiedOne) {
    double energy[2] = {0.0, 0.0};
    for (int sharp = 0; sharp < 2; ++sharp) {
        ShapedGame g(2048, 1536, ResolutionPolicy::ShowAll);
        if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
        g.launch();
        if (!sharp) {
            // The same screen made again from the 1x pictures, once the sharp
            // ones have gone with the first splash.
            Director::instance().replaceScene(Scene::create());
            g.rt->step();
            Director::instance().setContentScaleFactor(1.f);
            Director::instance().replaceScene(SplashActivity::scene());
            g.rt->step();
        }
        g.rt->step(20);
        energy[sharp] = g.shot().edgeEnergy();
    }
    EXPECT_GT(energy[1], energy[0] * 1.15) << "sharp " << energy[1] << ", magnified " << energy[0];
    std::printf("edge energy at 2048 x 1536: sharp set %.1f, 1x magnified %.1f\n", energy[1], energy[0]);
}

// The share picture is the design space at 1024 x 768 under both fits: on a
// 20:9 surface with side art it is the same picture as on a 1024 x 768 one.
TEST_F(ScreenShapesOnce, TheSharePictureIsTheSameUnderBothFits) {
    png::Image pictures[2];
    const struct {
        int w, h;
        ResolutionPolicy fit;
    } kRuns[] = {{1024, 768, ResolutionPolicy::ExactFit}, {2400, 1080, ResolutionPolicy::ShowAll}};
    for (int i = 0; i < 2; ++i) {
        ShapedGame g(kRuns[i].w, kRuns[i].h, kRuns[i].fit);
        if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
        g.launch();
        g.rt->tap(Vec2(538.f, 203.f));  // play on the splash
        ASSERT_EQ(running(), "HelloWorld");
        g.rt->advance(2.5);
        g.rt->tap(Vec2(100.f, 400.f));  // share
        auto data = FileUtils::readPath(FileUtils::instance().writablePath() + HelloWorld::kSharePicture);
        ASSERT_TRUE(data.has_value());
        ASSERT_TRUE(png::decode(data->data(), data->size(), pictures[i]));
    }
    ASSERT_EQ(pictures[1].width, 1024);
    ASSERT_EQ(pictures[1].height, 768);
    ASSERT_EQ(pictures[1].rgba.size(), pictures[0].rgba.size());
    double diff = 0.0;
    for (std::size_t k = 0; k < pictures[0].rgba.size(); ++k)
        diff += std::abs(static_cast<int>(pictures[0].rgba[k]) - static_cast<int>(pictures[1].rgba[k]));
    EXPECT_LT(diff / static_cast<double>(pictures[0].rgba.size()), 1.0);
}

// The fade to the teeth screen darkens the whole surface, the side art too,
// and the new screen's side art is there once it brightens.
TEST_F(ScreenShapesOnce, TheFadeCoversTheBandsToo) {
    ShapedGame g(2400, 1080, ResolutionPolicy::ShowAll);
    if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
    g.launch();
    g.rt->tap(Vec2(538.f, 203.f));
    g.rt->advance(2.1);
    g.rt->tap(Vec2(880.f, 494.f));  // play: patient selection
    g.rt->advance(1.6);
    ASSERT_EQ(running(), "Level_Screen");
    g.rt->tap(Vec2(750.f, 307.f));  // a patient; the fade starts after a second
    auto bandLight = [&](const Shot& s) {
        long sum = 0;
        for (int y = 0; y < s.h; y += 20) {
            const Rgb a = s.at(100, y), b = s.at(s.w - 100, y);
            sum += a.r + a.g + a.b + b.r + b.g + b.b;
        }
        return static_cast<double>(sum) / (6.0 * (s.h / 20 + 1));
    };
    const double before = bandLight(g.shot());
    double darkest = 1e9;
    for (int f = 0; f < 150 && !Director::instance().isInTransition(); ++f) g.rt->step();
    ASSERT_TRUE(Director::instance().isInTransition());
    for (int f = 0; f < 16; ++f) {
        g.rt->step(4);
        darkest = std::min(darkest, bandLight(g.shot()));
    }
    g.rt->advance(0.5);
    const double after = bandLight(g.shot());
    EXPECT_GT(before, 150.0);
    EXPECT_LT(darkest, 40.0);  // sampled every fourth frame, near the black middle
    EXPECT_GT(after, 150.0);
}

// Every treatment screen is left for patient selection again and again, with
// the 1x pictures and with the sharp set: what the GL renderer holds there, and
// what the texture cache holds, is the same after ten treatments as after one,
// and no more than on the first visit. Each treatment opens and closes the
// tooth panel (its backdrop is a picture of its own, loaded only then).
TEST_F(ScreenShapesOnce, PatientSelectionHoldsTheSameTexturesAfterTenTreatments) {
    const Size2 densities[] = {{"1024x768", 1024, 768, false}, {"2048x1536", 2048, 1536, true}};
    for (const Size2& size : densities) {
        SCOPED_TRACE(size.name);
        ShapedGame g(size.w, size.h, ResolutionPolicy::ShowAll);
        if (!g.ok()) GTEST_SKIP() << "no GLES2 context";
        g.launch();
        EXPECT_EQ(TextureCache::instance().contentScale(), size.sharp ? 2.f : 1.f);
        Director& d = Director::instance();
        auto visit = [&](Scene* s) {
            d.replaceScene(s);
            g.rt->step(3);
        };
        visit(Level_Screen::scene());
        const std::size_t firstBytes = g.view->renderer().textureBytes();
        const std::size_t firstCount = TextureCache::instance().size();
        const int firstHeld = g.view->renderer().texturesHeld();
        std::size_t bytes[11] = {}, count[11] = {};
        int held[11] = {};
        for (int i = 1; i <= 10; ++i) {
            const bool girl = i % 2 == 1;
            visit(girl ? Dent_View::scene() : Dent_View_Boy::scene());
            Scene* running = d.getRunningScene();
            ASSERT_TRUE(running && !running->getChildren().empty());
            auto* teethScreen = static_cast<teeth::TeethScreen*>(running->getChildren().front());
            teethScreen->display_TeethPanel();
            g.rt->step(2);
            teethScreen->close_teethPanel();
            g.rt->step(2);
            visit(girl ? Tongue_view::scene() : Tongue_view_Boy::scene());
            visit(girl ? Normal_View_Done::scene() : Normal_View_Done_Boy::scene());
            visit(Level_Screen::scene());
            bytes[i] = g.view->renderer().textureBytes();
            count[i] = TextureCache::instance().size();
            held[i] = g.view->renderer().texturesHeld();
        }
        EXPECT_EQ(bytes[10], bytes[1]);
        EXPECT_EQ(count[10], count[1]);
        EXPECT_EQ(held[10], held[1]);
        EXPECT_LE(held[1], firstHeld);
        EXPECT_LE(bytes[1], firstBytes);
        EXPECT_LE(count[1], firstCount);
        EXPECT_GT(bytes[1], 0u);
    }
}

}  // namespace
