// Pixel checks of the GLES2 renderer on small known scenes, drawn headless and
// read back.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "director/director.h"
#include "director/transition.h"
#include "render/gl_renderer.h"
#include "render/render_texture.h"
#include "render/texture_cache.h"
#include "render_fixture.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout::testing {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

// An 8 x 8 picture of four 4 x 4 quarters: top left red, top right green,
// bottom left blue, bottom right white.
Picture quarters() {
    Picture p(8, 8, kWhite);
    p.fill(0, 0, 4, 4, kRed);
    p.fill(4, 0, 8, 4, kGreen);
    p.fill(0, 4, 4, 8, kBlue);
    return p;
}

class RenderGl : public GlTest {
protected:
    void SetUp() override { startGl(64, 64); }
    Scene* runScene() {
        Scene* s = Scene::create();
        Director::instance().runWithScene(s);
        runtime_->step();
        return s;
    }
};

struct TransformCase {
    const char* name;
    bool flipX, flipY;
    float rotation;
    Color3B tint;
    std::uint8_t opacity;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(RenderGl, SpriteFlipRotationTintAndOpacityLandWhereTheyShould) {
    const Rgba half{128, 0, 0, 255};
    const TransformCase cases[] = {
        {"plain", false, false, 0.f, {255, 255, 255}, 255, kRed, kGreen, kBlue, kWhite},
        {"flip x", true, false, 0.f, {255, 255, 255}, 255, kGreen, kRed, kWhite, kBlue},
        {"flip y", false, true, 0.f, {255, 255, 255}, 255, kBlue, kWhite, kRed, kGreen},
        // Clockwise: the top left quarter turns to the top right.
        {"rotated 90", false, false, 90.f, {255, 255, 255}, 255, kBlue, kRed, kWhite, kGreen},
        {"rotated -90", false, false, -90.f, {255, 255, 255}, 255, kGreen, kWhite, kRed, kBlue},
        {"tinted red", false, false, 0.f, {255, 0, 0}, 255, kRed, kBlack, kBlack, kRed},
        {"half opacity", false, false, 0.f, {255, 0, 0}, 128, half, kBlack, kBlack, half},
    };
    const std::string file = picture("quarters.png", quarters());
    Scene* scene = runScene();
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::create(file);
        s->setPosition(32.f, 32.f);
        s->setScale(4.f);  // 32 x 32 pixels: quarters of 16 x 16
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setRotation(c.rotation);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        scene->addChild(s);
        runtime_->step();
        const Frame f = frame();
        EXPECT_TRUE(near(f.atBottomUp(24, 40), c.topLeft));
        EXPECT_TRUE(near(f.atBottomUp(40, 40), c.topRight));
        EXPECT_TRUE(near(f.atBottomUp(24, 24), c.bottomLeft));
        EXPECT_TRUE(near(f.atBottomUp(40, 24), c.bottomRight));
        // Outside the sprite the frame is cleared to black.
        EXPECT_TRUE(near(f.atBottomUp(10, 10), kBlack));
        EXPECT_TRUE(near(f.atBottomUp(52, 52), kBlack));
        scene->removeChild(s);
    }
}

TEST_F(RenderGl, RotatedChildOfANonUniformlyScaledParentKeepsItsShape) {
    const std::string file = picture("bar.png", Picture(8, 2, kWhite));
    Scene* scene = runScene();
    Node* parent = Node::create();
    parent->setPosition(32.f, 32.f);
    parent->setScale(2.f, 1.f);
    Sprite* bar = Sprite::create(file);
    bar->setScale(2.f);      // 16 x 4 in the parent
    bar->setRotation(90.f);  // 4 x 16 standing in the parent, 8 x 16 on screen
    parent->addChild(bar);
    scene->addChild(parent);
    runtime_->step();
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(32, 32 + 7), kWhite));
    EXPECT_TRUE(near(f.atBottomUp(32, 32 - 8), kWhite));
    EXPECT_TRUE(near(f.atBottomUp(32 + 3, 32), kWhite));
    EXPECT_TRUE(near(f.atBottomUp(32 - 4, 32), kWhite));
    // A wrong order of scale and rotation would make it 4 wide or 32 wide.
    EXPECT_TRUE(near(f.atBottomUp(32 + 6, 32), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(32 - 7, 32), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(32, 32 + 10), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(32 + 12, 32), kBlack));
}

TEST_F(RenderGl, BlendingIsPremultipliedAndFollowsEachNodesBlendFunction) {
    const std::string blue = picture("blue.png", Picture(8, 8, kBlue));
    const std::string halfRed = picture("half_red.png", Picture(8, 8, Rgba{255, 0, 0, 128}));
    const std::string clear = picture("clear_red.png", Picture(8, 8, Rgba{255, 0, 0, 0}));
    struct Case {
        const char* name;
        std::string over;
        BlendFunc blend;
        Rgba want;
    } cases[] = {
        // Straight (255, 0, 0, 128) over blue: half red, half blue.
        {"over", halfRed, BlendFunc::premultiplied(), Rgba{128, 0, 127, 255}},
        // A fully transparent pixel with colour leaves nothing behind.
        {"transparent", clear, BlendFunc::premultiplied(), kBlue},
        // Adding: the premultiplied red adds to the blue.
        {"additive", halfRed, BlendFunc{gl::ONE, gl::ONE}, Rgba{128, 0, 255, 255}},
    };
    Scene* scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* under = Sprite::create(blue);
        under->setPosition(32.f, 32.f);
        under->setScale(4.f);
        Sprite* over = Sprite::create(c.over);
        over->setPosition(32.f, 32.f);
        over->setScale(2.f);
        over->setBlendFunc(c.blend);
        scene->addChild(under);
        scene->addChild(over);
        runtime_->step();
        const Frame f = frame();
        EXPECT_TRUE(near(f.atBottomUp(32, 32), c.want));
        EXPECT_TRUE(near(f.atBottomUp(20, 20), kBlue));
        scene->removeChild(under);
        scene->removeChild(over);
    }
}

TEST_F(RenderGl, DrawCallsFollowRunsOfTextureAndBlend) {
    const std::string a = picture("a.png", Picture(2, 2, kRed));
    const std::string b = picture("b.png", Picture(2, 2, kGreen));
    struct Case {
        const char* name;
        const char* pattern;  // A, B: textures; + : A with additive blend; - : plain colour quad
        int draws;
    } cases[] = {
        {"one texture", "AAAAAAAAAA", 1},
        {"two runs", "AAAAABBBBB", 2},
        {"alternating", "ABABAB", 6},
        {"blend change splits", "AA+AA", 3},
    };
    Scene* scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        int i = 0;
        for (const char* p = c.pattern; *p; ++p, ++i) {
            Sprite* s = Sprite::create(*p == 'B' ? b : a);
            s->setPosition(static_cast<float>(4 + i * 4), 32.f);
            if (*p == '+') s->setBlendFunc(BlendFunc{gl::ONE, gl::ONE});
            scene->addChild(s);
        }
        runtime_->step();
        EXPECT_EQ(view_->renderer().lastFrameStats().drawCalls, c.draws);
        EXPECT_EQ(view_->renderer().lastFrameStats().quads, static_cast<int>(std::strlen(c.pattern)));
    }
}

// The combinations drawn ahead, one a frame from the second frame on (some
// into a render target of their own), change no pixel of the surface or of a
// render target the game draws into and shows, and no counter of the frames
// they end: no draw call, quad or texture of theirs is counted. A context
// lost halfway is warmed again from the start.
TEST_F(RenderGl, CombinationsDrawnAheadChangeNoPixelAndNoCount) {
    const std::string file = picture("quarters.png", quarters());
    Scene* scene = runScene();
    Sprite* s = Sprite::create(file);
    s->setPosition(32.f, 32.f);
    s->setScale(4.f);
    scene->addChild(s);
    RenderTexture* paint = RenderTexture::create(16, 16);
    ASSERT_NE(paint, nullptr);
    paint->setPosition(8.f, 56.f);
    scene->addChild(paint);
    // Not in the scene: only stamped, so held here.
    const RefPtr<Sprite> stamp = Sprite::create(file);
    stamp->setColor(Color3B{0, 0, 255});
    // Stamped again every frame at the same place: the same pixels each time.
    auto stampAndStep = [&] {
        paint->clear();
        for (float x : {4.f, 12.f}) {
            stamp->setPosition(x, 8.f);
            paint->drawNode(stamp.get());
        }
        runtime_->step();
    };
    stampAndStep();
    const Frame first = frame();
    std::vector<std::uint8_t> firstPaint;
    ASSERT_TRUE(paint->readPixels(firstPaint));
    const RenderStats counts = view_->renderer().lastFrameStats();
    const int textures = view_->renderer().texturesHeld();
    const std::size_t bytes = view_->renderer().textureBytes();
    auto expectUnchanged = [&](int i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view_->renderer().lastFrameStats().drawCalls, counts.drawCalls);
        EXPECT_EQ(view_->renderer().lastFrameStats().quads, counts.quads);
        EXPECT_EQ(view_->renderer().texturesHeld(), textures);
        EXPECT_EQ(view_->renderer().textureBytes(), bytes);
        const Frame f = frame();
        ASSERT_EQ(f.px.size(), first.px.size());
        EXPECT_TRUE(f.px == first.px) << "the surface differs";
        std::vector<std::uint8_t> px;
        ASSERT_TRUE(paint->readPixels(px));
        EXPECT_TRUE(px == firstPaint) << "the render target differs";
    };
    for (int i = 0; i < GLRenderer::kWarmVariants / 2; ++i) {
        stampAndStep();
        expectUnchanged(i);
    }
    EXPECT_GT(view_->renderer().warmedVariants(), 0);
    EXPECT_LT(view_->renderer().warmedVariants(), GLRenderer::kWarmVariants);

    ASSERT_TRUE(view_->recreateContext());
    EXPECT_EQ(view_->renderer().warmedVariants(), 0);
    for (int i = 0; i < GLRenderer::kWarmVariants + 2; ++i) {
        stampAndStep();
        expectUnchanged(i);
    }
    EXPECT_EQ(view_->renderer().warmedVariants(), GLRenderer::kWarmVariants);
}

// Untinted batches are drawn by a program without the vertex colour; one
// tinted quad sends its whole batch through the tinted one. Either way a
// white sprite's pixels are the same, and the batch stays one draw call.
TEST_F(RenderGl, AWhiteSpriteDrawsTheSamePixelsWhetherOrNotItsBatchHoldsATintedOne) {
    Picture p = quarters();
    p.fill(4, 4, 8, 8, Rgba{255, 255, 255, 128});
    const std::string file = picture("tint_mix.png", p);
    Scene* scene = runScene();
    auto place = [&](float x, Color3B tint, std::uint8_t opacity) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, 32.f);
        s->setScale(2.5f);  // filtered between texels
        s->setRotation(30.f);
        s->setColor(tint);
        s->setOpacity(opacity);
        scene->addChild(s);
        return s;
    };
    // The left half holds the white sprite, the right half the tinted one.
    auto half = [](const Frame& f, int x0) {
        std::vector<Rgba> px;
        for (int y = 0; y < f.h; ++y)
            for (int x = x0; x < x0 + f.w / 2; ++x) px.push_back(f.at(x, y));
        return px;
    };
    auto same = [](const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i].r == b[i].r && a[i].g == b[i].g && a[i].b == b[i].b && a[i].a == b[i].a)) return false;
        return true;
    };

    Sprite* white = place(16.f, Color3B{255, 255, 255}, 255);
    runtime_->step();
    const Frame alone = frame();
    place(48.f, Color3B{255, 0, 0}, 200);
    runtime_->step();
    const Frame mixed = frame();
    EXPECT_EQ(view_->renderer().lastFrameStats().drawCalls, 1);
    EXPECT_TRUE(same(half(alone, 0), half(mixed, 0)));
    // The tinted sprite shows its tint: the green quarter comes out black.
    scene->removeChild(white);
    runtime_->step();
    const Frame tintedAlone = frame();
    EXPECT_TRUE(same(half(mixed, 32), half(tintedAlone, 32)));
    bool anyGreen = false, anyRed = false;
    for (const Rgba& c : half(tintedAlone, 32)) {
        anyGreen = anyGreen || c.g > 8;
        anyRed = anyRed || c.r > 100;
    }
    EXPECT_FALSE(anyGreen);
    EXPECT_TRUE(anyRed);
}

TEST_F(RenderGl, EachPictureIsDecodedAndUploadedOnce) {
    const std::string a = picture("once.png", Picture(4, 4, kRed));
    Scene* scene = runScene();
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create(a);
        s->setPosition(10.f + 10.f * i, 10.f);
        scene->addChild(s);
    }
    const int before = view_->renderer().textureUploads();
    runtime_->step(5);
    EXPECT_EQ(view_->renderer().textureUploads() - before, 1);
}

TEST_F(RenderGl, AMissingOrBrokenPictureDrawsNothingAndDoesNotStopTheFrame) {
    const std::string good = picture("good.png", Picture(4, 4, kGreen));
    // A PNG header that promises 4 x 4 and then nothing.
    std::vector<std::uint8_t> head;
    {
        std::vector<std::uint8_t> full;
        Picture p(4, 4, kRed);
        ASSERT_TRUE(png::encode(p.px.data(), 4, 4, 16, true, full));
        head.assign(full.begin(), full.begin() + 40);
    }
    ASSERT_TRUE(FileUtils::writeAtomically(pictures_.file("cut.png"), head.data(), head.size()));
    Scene* scene = runScene();
    Sprite* cut = Sprite::create("cut.png");
    cut->setPosition(16.f, 16.f);
    cut->setScale(4.f);
    Sprite* fine = Sprite::create(good);
    fine->setPosition(48.f, 48.f);
    fine->setScale(4.f);
    scene->addChild(cut);
    scene->addChild(fine);
    runtime_->step(2);
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(16, 16), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(48, 48), kGreen));
}

class RenderGlDesign : public GlTest {
protected:
    // The design space of 1024 x 768 on a surface of 128 x 96: 1/8 of a point per pixel.
    void SetUp() override { startGl(128, 96, true); }
};

TEST_F(RenderGlDesign, TheDesignSpaceIsStretchedOverTheSurface) {
    const std::string file = picture("square.png", Picture(8, 8, kGreen));
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create(file);
    s->setAnchorPoint(Vec2(0.f, 0.f));
    s->setPosition(512.f, 384.f);
    s->setScale(64.f, 48.f);  // 512 x 384 points: the top right quarter
    scene->addChild(s);
    Director::instance().runWithScene(scene);
    runtime_->step();
    const Frame f = frame();
    ASSERT_EQ(f.w, 128);
    ASSERT_EQ(f.h, 96);
    EXPECT_TRUE(near(f.atBottomUp(66, 50), kGreen));
    EXPECT_TRUE(near(f.atBottomUp(126, 94), kGreen));
    EXPECT_TRUE(near(f.atBottomUp(61, 50), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(66, 45), kBlack));
}

// Two scenes of one colour each, changed through a transition.
class RenderGlTransition : public RenderGlDesign {
protected:
    Scene* coloured(const std::string& file) {
        Scene* sc = Scene::create();
        Sprite* s = Sprite::create(file);
        s->setAnchorPoint(Vec2(0.f, 0.f));
        s->setScale(128.f, 96.f);  // 8 x 8 picture over 1024 x 768
        sc->addChild(s);
        return sc;
    }
};

TEST_F(RenderGlTransition, FadeGoesThroughBlack) {
    const std::string red = picture("red.png", Picture(8, 8, kRed));
    const std::string green = picture("green.png", Picture(8, 8, kGreen));
    Director::instance().runWithScene(coloured(red));
    runtime_->step();
    Director::instance().replaceScene(TransitionFade::create(1.f, coloured(green)));
    runtime_->step();  // the transition starts at this frame's swap
    struct Case {
        int frames;  // after the start
        Rgba centre;
    } cases[] = {{15, Rgba{128, 0, 0, 255}}, {15, kBlack}, {15, Rgba{0, 128, 0, 255}}, {20, kGreen}};
    int elapsed = 0;
    for (const Case& c : cases) {
        runtime_->step(c.frames);
        elapsed += c.frames;
        SCOPED_TRACE(elapsed);
        EXPECT_TRUE(near(frame().atBottomUp(64, 48), c.centre, 8));
    }
}

TEST_F(RenderGlTransition, AFadesSecondHalfHoldsOnlyTheNewScenesPictures) {
    const std::string red = picture("red.png", Picture(8, 8, kRed));
    const std::string green = picture("green.png", Picture(16, 16, kGreen));
    const std::string blue = picture("blue.png", Picture(4, 4, kBlue));
    // The blue square is on both scenes.
    auto withBlue = [&](const std::string& file) {
        Scene* sc = coloured(file);
        Sprite* b = Sprite::create(blue);
        b->setPosition(100.f, 100.f);
        b->setScale(8.f);  // 4 x 4 pixels of the surface
        sc->addChild(b);
        return sc;
    };
    Director::instance().runWithScene(withBlue(red));
    runtime_->step();
    GLRenderer& gl = view_->renderer();
    EXPECT_EQ(gl.texturesHeld(), 2);
    Director::instance().replaceScene(TransitionFade::create(1.f, withBlue(green)));
    runtime_->step(20);  // the old scene fading out: its pictures stay
    EXPECT_EQ(gl.texturesHeld(), 2);
    EXPECT_EQ(gl.textureBytes(), (8u * 8u + 4u * 4u) * 4u);
    runtime_->step(20);  // the new one fading in: the old one's picture has gone
    EXPECT_EQ(gl.texturesHeld(), 2);
    EXPECT_EQ(gl.textureBytes(), (16u * 16u + 4u * 4u) * 4u);
    runtime_->step(30);
    EXPECT_TRUE(near(frame().atBottomUp(64, 48), kGreen));
    EXPECT_TRUE(near(frame().atBottomUp(12, 12), kBlue));  // the shared square, read again
}

TEST_F(RenderGlTransition, ProgressInOutRevealsTheNewSceneFromTheCentre) {
    const std::string red = picture("red.png", Picture(8, 8, kRed));
    const std::string green = picture("green.png", Picture(8, 8, kGreen));
    Director::instance().runWithScene(coloured(red));
    runtime_->step();
    Director::instance().replaceScene(TransitionProgressInOut::create(1.f, coloured(green)));
    runtime_->step();
    runtime_->step(30);  // half way: the middle half of each side shows the new scene
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(64, 48), kGreen));
    EXPECT_TRUE(near(f.atBottomUp(34, 26), kGreen));
    EXPECT_TRUE(near(f.atBottomUp(93, 70), kGreen));
    EXPECT_TRUE(near(f.atBottomUp(29, 48), kRed));
    EXPECT_TRUE(near(f.atBottomUp(64, 21), kRed));
    EXPECT_TRUE(near(f.atBottomUp(98, 75), kRed));
    runtime_->step(40);
    EXPECT_TRUE(near(frame().atBottomUp(2, 2), kGreen));
}

TEST_F(RenderGl, NestedClipsIntersect) {
    const std::string white = picture("white.png", Picture(8, 8, kWhite));
    Scene* scene = runScene();
    Sprite* s = Sprite::create(white);
    s->setPosition(32.f, 32.f);
    s->setScale(8.f);  // covers the surface
    scene->addChild(s);
    Renderer& r = view_->renderer();
    r.beginFrame();
    r.pushClip(Rect(0.f, 0.f, 40.f, 40.f));
    r.pushClip(Rect(20.f, 20.f, 40.f, 40.f));
    s->visit(r, DrawState{});
    r.popClip();
    r.popClip();
    r.endFrame();
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(30, 30), kWhite));
    EXPECT_TRUE(near(f.atBottomUp(10, 30), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(30, 50), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(45, 30), kBlack));
}

TEST_F(RenderGl, ALostContextComesBackDrawingTheSameFrame) {
    const std::string file = picture("quarters.png", quarters());
    Scene* scene = runScene();
    Sprite* s = Sprite::create(file);
    s->setPosition(30.f, 34.f);
    s->setScale(3.f);
    s->setRotation(30.f);
    scene->addChild(s);
    runtime_->step();
    const Frame before = frame();
    const std::uint32_t oldGeneration = view_->renderer().generation();
    ASSERT_TRUE(view_->recreateContext());
    EXPECT_NE(view_->renderer().generation(), oldGeneration);
    runtime_->step();
    const Frame after = frame();
    ASSERT_EQ(before.px.size(), after.px.size());
    EXPECT_TRUE(before.px == after.px);
    EXPECT_TRUE(near(after.atBottomUp(30, 34), kWhite, 255) && !near(after.atBottomUp(30, 34), kBlack, 10));
}


// What a first frame of a full-window picture draws with, drawn ahead on a
// context of its own, is what a renderer's own first warm-up draw finds in
// the driver's shader cache: with the cache on, that renderer adds nothing to
// it, where on an empty cache it adds entries. (Mesa keys some other variants
// differently on a second driver screen, so only this first one is counted.)
// Each part ends its view, and with the last view SDL ends EGL, which writes
// the cache out. The driver reads its cache settings as a screen starts, so
// this runs in a fresh copy of the program.
TEST(RenderGlAhead, TheFirstVariantBuiltAheadIsTheOneARenderersFirstWarmUpFindsCached) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir alone;
            TempDir ahead;
            setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
            auto cached = [](const TempDir& dir) {
                int files = 0;
                std::error_code ec;
                for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path(), ec))
                    if (e.is_regular_file()) ++files;
                return files;
            };
            GlView::Options vo;
            vo.width = vo.height = 16;
            vo.headless = true;
            // A renderer's first frames, up to its first draw ahead.
            auto firstWarmUp = [&] {
                auto view = GlView::create(vo);
                if (!view) std::_Exit(2);
                while (view->renderer().warmedVariants() < 1) {
                    view->renderer().beginFrame();
                    view->renderer().endFrame();
                }
            };
            setenv("MESA_SHADER_CACHE_DIR", alone.path().c_str(), 1);
            firstWarmUp();
            const int byItself = cached(alone);

            setenv("MESA_SHADER_CACHE_DIR", ahead.path().c_str(), 1);
            int drawn = -1;
            {
                auto view = GlView::create(vo);
                if (!view) std::_Exit(2);
                const std::atomic<bool> stop{false};
                drawn = GLRenderer::buildVariantsAhead(stop);
            }
            const int afterAhead = cached(ahead);
            firstWarmUp();
            const int afterWarmUp = cached(ahead);
            std::fprintf(stderr, "drawn=%d; cached: by itself %d, ahead %d, then warm-up %d\n", drawn, byItself,
                         afterAhead, afterWarmUp);
            const bool ok =
                drawn == GLRenderer::kWarmVariants && byItself > 0 && afterAhead > 0 && afterWarmUp == afterAhead;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Asked to stop before it starts, it draws nothing; left alone, every
// combination. Either way it leaves no GL error behind.
TEST_F(RenderGl, VariantsBuiltAheadStopWhenAsked) {
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "left alone");
        const std::atomic<bool> stop{stopped};
        EXPECT_EQ(GLRenderer::buildVariantsAhead(stop), stopped ? 0 : GLRenderer::kWarmVariants);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
}  // namespace sprout::testing
