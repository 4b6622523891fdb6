// The two fits of the design space on surfaces of every shape: where the design
// area lands, how surface pixels map to design points and back, which points
// lie on the bands beside it, and which picture set a surface gets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "director/director.h"
#include "render/texture.h"
#include "render/texture_cache.h"
#include "scene/sprite.h"
#include "support/engine_fixture.h"

using namespace sprout;
using sprout::testing::EngineTest;

namespace {

class ScreenFit : public EngineTest {
protected:
    void fitTo(float w, float h, ResolutionPolicy policy) {
        Director& d = Director::instance();
        d.setFrameSize(w, h);
        d.setDesignResolutionSize(1024.f, 768.f, policy);
    }
};

struct Shape {
    const char* name;
    int w, h;
    // the design area under show-all, surface pixels from the bottom left
    int x, y, vw, vh;
    float contentScale;
};

const Shape kShapes[] = {
    {"phone 20:9", 2400, 1080, 480, 0, 1440, 1080, 1.f},
    {"phone 16:9", 1920, 1080, 240, 0, 1440, 1080, 1.f},
    {"small 5:3", 800, 480, 80, 0, 640, 480, 1.f},
    {"tablet 4:3", 2048, 1536, 0, 0, 2048, 1536, 2.f},
    {"the design size", 1024, 768, 0, 0, 1024, 768, 1.f},
    {"taller than 4:3", 1280, 1024, 0, 32, 1280, 960, 1.f},
    {"just dense", 1536, 1152, 0, 0, 1536, 1152, 2.f},
    {"a pixel short of dense", 1535, 1152, 0, 0, 1535, 1151, 1.f},
};

TEST_F(ScreenFit, ShowAllKeepsTheProportionsAndCentresTheDesignArea) {
    Director& d = Director::instance();
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        fitTo(static_cast<float>(s.w), static_cast<float>(s.h), ResolutionPolicy::ShowAll);
        EXPECT_EQ(d.getWinSize(), Size(1024, 768));
        const Director::Viewport v = d.getViewport();
        EXPECT_EQ(v.x, s.x);
        EXPECT_EQ(v.y, s.y);
        EXPECT_EQ(v.width, s.vw);
        EXPECT_EQ(v.height, s.vh);
        // One scale for both directions, to the pixel.
        EXPECT_NEAR(static_cast<float>(v.width) / 1024.f, static_cast<float>(v.height) / 768.f, 1.5f / 768.f);
        // The design area's corners are the viewport's corners (view pixels, origin top left).
        const Vec2 bl = d.convertToUI(Vec2(0, 0)), tr = d.convertToUI(Vec2(1024, 768));
        EXPECT_NEAR(bl.x, s.x, 1e-3);
        EXPECT_NEAR(bl.y, s.h - s.y, 1e-3);
        EXPECT_NEAR(tr.x, s.x + s.vw, 1e-3);
        EXPECT_NEAR(tr.y, s.h - s.y - s.vh, 1e-3);
        // Every design point comes back where it went.
        for (Vec2 p : {Vec2(0, 0), Vec2(512, 384), Vec2(1000, 20), Vec2(-120, 700)}) {
            const Vec2 q = d.convertToGL(d.convertToUI(p));
            EXPECT_NEAR(q.x, p.x, 1e-3);
            EXPECT_NEAR(q.y, p.y, 1e-3);
        }
        // The visible rectangle is the whole surface in design units.
        const Rect r = d.getVisibleRect();
        EXPECT_NEAR(r.minX(), -s.x * 1024.f / s.vw, 1e-2);
        EXPECT_NEAR(r.size.width, s.w * 1024.f / s.vw, 1e-2);
        EXPECT_NEAR(r.size.height, s.h * 768.f / s.vh, 1e-2);
        // The centre is on the design area; a band's middle is not.
        EXPECT_TRUE(d.isInDesignArea(Vec2(s.w / 2.f, s.h / 2.f)));
        if (s.x > 0) {
            EXPECT_FALSE(d.isInDesignArea(Vec2(s.x / 2.f, s.h / 2.f)));
            EXPECT_FALSE(d.isInDesignArea(Vec2(s.w - s.x / 2.f, s.h / 2.f)));
        }
        if (s.y > 0) {
            EXPECT_FALSE(d.isInDesignArea(Vec2(s.w / 2.f, s.y / 2.f)));
        }
        EXPECT_EQ(d.getContentScaleFactor(), s.contentScale);
        EXPECT_EQ(TextureCache::instance().contentScale(), s.contentScale);
    }
}

TEST_F(ScreenFit, ExactFitStretchesOverTheWholeSurface) {
    Director& d = Director::instance();
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        fitTo(static_cast<float>(s.w), static_cast<float>(s.h), ResolutionPolicy::ExactFit);
        const Director::Viewport v = d.getViewport();
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(v.width, s.w);
        EXPECT_EQ(v.height, s.h);
        EXPECT_EQ(d.getVisibleRect(), Rect(0, 0, 1024, 768));
        const Vec2 p = d.convertToGL(Vec2(s.w / 4.f, s.h / 4.f));
        EXPECT_NEAR(p.x, 256.f, 1e-3);
        EXPECT_NEAR(p.y, 576.f, 1e-3);
        EXPECT_TRUE(d.isInDesignArea(Vec2(1.f, 1.f)));
        // The picture set follows the surface under both fits.
        EXPECT_EQ(d.getContentScaleFactor(), s.contentScale);
    }
}

TEST_F(ScreenFit, FitNamesAreTheHostsAndTheCommandLines) {
    EXPECT_EQ(resolutionPolicyNamed("show-all"), ResolutionPolicy::ShowAll);
    EXPECT_EQ(resolutionPolicyNamed("exact"), ResolutionPolicy::ExactFit);
    for (const char* bad : {"", "showall", "SHOW-ALL", "exact ", "fill"}) EXPECT_FALSE(resolutionPolicyNamed(bad)) << bad;
}

TEST_F(ScreenFit, TheSharpSetIsLoadedAtTwiceThePixelsAndTheSamePoints) {
    std::filesystem::create_directories(pictures.file("2x"));
    writePicture("dot.png", 30, 20);
    writePicture("2x/dot.png", 60, 40);
    writePicture("only1x.png", 16, 8);
    fitTo(2048, 1536, ResolutionPolicy::ShowAll);
    Texture2D* dot = TextureCache::instance().addImage("dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->pixelsWide(), 60);
    EXPECT_EQ(dot->contentSize(), Size(30, 20));
    // A picture without a sharp twin is shown from its 1x file at its own size.
    Texture2D* plain = TextureCache::instance().addImage("only1x.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->pixelsWide(), 16);
    EXPECT_EQ(plain->contentSize(), Size(16, 8));
    // Back to 1x: the unused sharp picture goes, the next load is the 1x one.
    step();
    fitTo(1024, 768, ResolutionPolicy::ShowAll);
    Texture2D* again = TextureCache::instance().addImage("dot.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixelsWide(), 30);
    EXPECT_EQ(again->contentSize(), Size(30, 20));
}

TEST_F(ScreenFit, PicturesNoLiveNodeUsesGoAfterASceneChange) {
    writePicture("kept.png", 8, 8);
    writePicture("left.png", 8, 8);
    Scene* first = Scene::create();
    first->addChild(Sprite::create("kept.png"));
    first->addChild(Sprite::create("left.png"));
    Director::instance().replaceScene(first);
    step(2);
    EXPECT_NE(TextureCache::instance().find("left.png"), nullptr);
    Scene* second = Scene::create();
    second->addChild(Sprite::create("kept.png"));
    Director::instance().replaceScene(second);
    step(2);
    EXPECT_NE(TextureCache::instance().find("kept.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().find("left.png"), nullptr);
}

}  // namespace
