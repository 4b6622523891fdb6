// Atlas pages, trimmed pictures and what cannot show: pictures the manifest puts
// on a page draw exactly as their own files do (flipped, scaled, turned), keep
// their size, batch into one draw call, come from the sheet in use, fall back to
// their files when a page is missing or a row is wrong, and go with their pages.
// Nodes that cannot show cost no batch and no upload; a render texture is shown
// only where it was drawn into; a large opaque picture is drawn without blending
// (blended, in one batch with its page, in a renderer's very first frame).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/background_worker.h"
#include "base/log.h"
#include "director/director.h"
#include "render/gl_renderer.h"
#include "render/render_texture.h"
#include "render/texture_cache.h"
#include "render_fixture.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout::testing {
namespace {

constexpr Rgba kClear{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// 16 x 16, transparent but for a 4 x 4 red square and a 2 x 2 blue one beside
// it (rows from the top): trimmed to the 8 x 6 around them.
Picture dot() {
    Picture p(16, 16, kClear);
    p.fill(6, 4, 10, 8, kRed);
    p.fill(10, 4, 12, 6, kBlue);
    return p;
}
constexpr int kDotLeft = 5, kDotTop = 3, kDotW = 8, kDotH = 6;

Picture plain(int w, int h, Rgba c) { return Picture(w, h, c); }

// Copies `part` of `from` (x, y, w, h) to (x, y) of `to`.
void paste(Picture& to, const Picture& from, int fx, int fy, int w, int h, int tx, int ty) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &from.px[(static_cast<size_t>(fy + y) * from.w + fx + x) * 4];
            to.set(tx + x, ty + y, Rgba{p[0], p[1], p[2], p[3]});
        }
}

const char* const kHeader = "name\tkind\twidth\theight\trole\tatlas\tx\ty\tw\th\tleft\ttop\topaque\n";

class RenderAtlas : public GlTest {
protected:
    void SetUp() override {
        startGl(64, 64);
        if (!view_) return;
        std::filesystem::create_directories(pictures_.file("atlas"));
        // The pictures as their own files, and sheet s1's page: the dot's
        // trimmed part at (1, 1), the green square at (12, 1), both with
        // transparent space around them.
        picture("dot.png", dot());
        picture("green.png", plain(4, 4, kGreen));
        picture("white.png", plain(4, 4, kWhite));
        picture("big.png", plain(512, 512, kWhite));
        Picture s1(20, 10, kClear);
        paste(s1, dot(), kDotLeft, kDotTop, kDotW, kDotH, 1, 1);
        paste(s1, plain(4, 4, kGreen), 0, 0, 4, 4, 12, 1);
        writePng(pictures_.file("atlas/s1-0.png"), s1);
        // Sheet s2 has the green square too (a shared button) and the white one.
        Picture s2(10, 4, kClear);
        paste(s2, plain(4, 4, kGreen), 0, 0, 4, 4, 0, 0);
        paste(s2, plain(4, 4, kWhite), 0, 0, 4, 4, 6, 0);
        writePng(pictures_.file("atlas/s2-0.png"), s2);
        writePng(pictures_.file("atlas/big-0.png"), plain(512, 512, kWhite));
    }
    void TearDown() override {
        TextureCache::instance().removeAll();
        GlTest::TearDown();
    }
    std::string rows() const {
        return std::string(kHeader) +
               "dot.png\tpicture\t16\t16\ta dot\tatlas/s1-0.png\t1\t1\t8\t6\t5\t3\t0\n"
               "green.png\tpicture\t4\t4\tshared\tatlas/s1-0.png\t12\t1\t4\t4\t0\t0\t1\n"
               "green.png\tpicture\t4\t4\tshared\tatlas/s2-0.png\t0\t0\t4\t4\t0\t0\t1\n"
               "white.png\tpicture\t4\t4\ton s2\tatlas/s2-0.png\t6\t0\t4\t4\t0\t0\t1\n"
               "big.png\tpicture\t512\t512\tlarge\tatlas/big-0.png\t0\t0\t512\t512\t0\t0\t1\n"
               "clear.png\tpicture\t30\t20\tnothing visible\t-\t0\t0\t0\t0\t0\t0\t0\n"
               "atlas/s1-0.png\tatlas\t20\t10\tpage\t\t\t\t\t\t\t\t\n";
    }
    void manifest(const std::string& text) {
        TextureCache::instance().removeAll();
        std::ofstream(pictures_.file("manifest.tsv"), std::ios::binary | std::ios::trunc) << text;
    }
    Scene* runScene() {
        Scene* s = Scene::create();
        Director::instance().runWithScene(s);
        runtime_->step();
        return s;
    }
    GLRenderer& gl() { return view_->renderer(); }
};

struct Look {
    const char* name;
    float scale;
    bool flipX, flipY;
    float rotation;
};

TEST_F(RenderAtlas, PicturesOnAPageDrawAsTheirOwnFilesDoInOneDrawCall) {
    const Look looks[] = {
        {"as it is", 1.f, false, false, 0.f},
        {"twice, flipped across", 2.f, true, false, 0.f},
        {"three times, flipped up, turned", 3.f, false, true, 90.f},
        {"turned a little", 2.f, true, true, 30.f},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        Frame frames[2];
        int calls[2] = {0, 0};
        for (int atlas = 0; atlas < 2; ++atlas) {
            manifest(atlas ? rows() : std::string(kHeader));
            Scene* scene = runScene();
            Sprite* d = Sprite::create("dot.png");
            d->setPosition(30.f, 34.f);
            d->setScale(l.scale);
            d->setFlipX(l.flipX);
            d->setFlipY(l.flipY);
            d->setRotation(l.rotation);
            scene->addChild(d);
            Sprite* g = Sprite::create("green.png");
            g->setPosition(8.f, 8.f);
            scene->addChild(g);
            // The picture keeps its size: the hit box is the whole picture.
            EXPECT_EQ(d->getContentSize(), Size(16.f, 16.f));
            runtime_->step();
            frames[atlas] = frame();
            calls[atlas] = gl().lastFrameStats().drawCalls;
        }
        EXPECT_EQ(calls[0], 2);
        EXPECT_EQ(calls[1], 1);  // one page
        int off = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (!near(frames[0].at(x, y), frames[1].at(x, y), 2)) ++off;
        EXPECT_EQ(off, 0) << "pixels that differ between the file and the page";
    }
}

TEST_F(RenderAtlas, APictureOnSeveralSheetsComesFromTheSheetInUse) {
    manifest(rows());
    TextureCache& cache = TextureCache::instance();
    Texture2D* s1 = cache.addImage("dot.png");
    ASSERT_NE(s1, nullptr);
    Texture2D* greenOnS1 = cache.addImage("green.png");
    ASSERT_NE(greenOnS1, nullptr);
    EXPECT_EQ(greenOnS1->glTexture(), s1->glTexture());
    Texture2D* s2 = cache.addImage("white.png");  // the next screen's own picture
    Texture2D* greenOnS2 = cache.addImage("green.png");
    ASSERT_NE(greenOnS2, nullptr);
    EXPECT_EQ(greenOnS2->glTexture(), s2->glTexture());
    EXPECT_NE(greenOnS1->glTexture(), greenOnS2->glTexture());
    EXPECT_EQ(cache.pageCount(), 2u);
    // Both are the same picture to the game.
    EXPECT_EQ(greenOnS2->name(), "green.png");
    EXPECT_EQ(greenOnS2->contentSize(), greenOnS1->contentSize());
}

TEST_F(RenderAtlas, AMissingPageOrAWrongRowFallsBackToThePicturesOwnFile) {
    struct Case {
        const char* name;
        std::string manifest;
        const char* log;
    } cases[] = {
        {"page missing", std::string(kHeader) + "dot.png\tpicture\t16\t16\tr\tatlas/gone-0.png\t1\t1\t8\t6\t5\t3\t0\n",
         "atlas page \"atlas/gone-0.png\" is missing"},
        {"rectangle past the page", std::string(kHeader) + "dot.png\tpicture\t16\t16\tr\tatlas/s1-0.png\t15\t1\t8\t6\t5\t3\t0\n",
         "lies outside its atlas page"},
        {"rectangle past the picture", std::string(kHeader) + "dot.png\tpicture\t16\t16\tr\tatlas/s1-0.png\t1\t1\t8\t6\t9\t3\t0\n",
         "an atlas row does not parse"},
        {"not a number", std::string(kHeader) + "dot.png\tpicture\t16\t16\tr\tatlas/s1-0.png\t1\tone\t8\t6\t5\t3\t0\n",
         "an atlas row does not parse"},
        {"cut short", std::string(kHeader) + "dot.png\tpicture\t16\t16\tr\tatlas/s1-0.png\t1\t1\n",
         "an atlas row does not parse"},
    };
    manifest(std::string(kHeader));
    Scene* scene = runScene();
    Sprite* want = Sprite::create("dot.png");
    want->setPosition(32.f, 32.f);
    want->setScale(2.f);
    scene->addChild(want);
    runtime_->step();
    const Frame expected = frame();
    want->removeFromParent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        manifest(c.manifest);
        Sprite* s = Sprite::create("dot.png");
        s->setPosition(32.f, 32.f);
        s->setScale(2.f);
        scene->addChild(s);
        runtime_->step();
        EXPECT_TRUE(logs.contains(c.log)) << logs.text();
        const Frame got = frame();
        EXPECT_TRUE(near(got.atBottomUp(31, 33), expected.atBottomUp(31, 33)));
        EXPECT_TRUE(near(got.atBottomUp(31, 33), kRed));
        s->removeFromParent();
        runtime_->step();
    }
}

TEST_F(RenderAtlas, AFileFoundBeforeTheManifestsFolderIsThePictureShown) {
    manifest(rows());
    TempDir earlier;
    writePng(earlier.file("dot.png"), plain(16, 16, kBlue));
    FileUtils::instance().setSearchPaths({earlier.path(), pictures_.path()});
    Scene* scene = runScene();
    Sprite* s = Sprite::create("dot.png");
    s->setPosition(32.f, 32.f);
    scene->addChild(s);
    Sprite* g = Sprite::create("green.png");  // on the page still
    g->setPosition(8.f, 8.f);
    scene->addChild(g);
    runtime_->step();
    EXPECT_TRUE(near(frame().atBottomUp(28, 28), kBlue));  // the whole 16 x 16, not the trimmed red dot
    EXPECT_TRUE(near(frame().atBottomUp(8, 8), kGreen));
    EXPECT_EQ(TextureCache::instance().pageCount(), 1u);
    s->removeFromParent();
    runtime_->step();
    FileUtils::instance().setSearchPaths({pictures_.path()});
}

TEST_F(RenderAtlas, APageIsDecodedOffTheFrameThreadAsSoonAsAPictureOnItIsAskedFor) {
    manifest(rows());
    Scene* scene = runScene();
    Sprite* s = Sprite::create("dot.png");
    s->setPosition(32.f, 32.f);
    s->setScale(2.f);
    scene->addChild(s);
    // Decoded by the worker before any frame draws it: the file may go now.
    BackgroundWorker::shared().waitIdle();
    std::filesystem::remove(pictures_.file("atlas/s1-0.png"));
    runtime_->step();
    EXPECT_TRUE(near(frame().atBottomUp(31, 33), kRed));
    EXPECT_EQ(gl().texturesHeld(), 1);
}

TEST_F(RenderAtlas, AFrameThatNeedsAPageTheWorkerHasNotStartedDecodesItItself) {
    manifest(rows());
    // The worker is busy with something else until the frame is drawn (or 5 s).
    std::mutex m;
    std::condition_variable cv;
    bool drawn = false, waitedOut = false;
    BackgroundWorker::shared().post([&] {
        std::unique_lock<std::mutex> lock(m);
        waitedOut = !cv.wait_for(lock, std::chrono::seconds(5), [&] { return drawn; });
    });
    Scene* scene = runScene();
    Sprite* s = Sprite::create("dot.png");
    s->setPosition(32.f, 32.f);
    s->setScale(2.f);
    scene->addChild(s);
    runtime_->step();
    {
        std::lock_guard<std::mutex> lock(m);
        drawn = true;
    }
    cv.notify_all();
    BackgroundWorker::shared().waitIdle();
    EXPECT_FALSE(waitedOut) << "the frame waited for the busy worker";
    EXPECT_TRUE(near(frame().atBottomUp(31, 33), kRed));
}

TEST_F(RenderAtlas, APictureWithNothingVisibleKeepsItsSizeAndNeedsNoPage) {
    manifest(rows());
    Scene* scene = runScene();
    Sprite* s = Sprite::create("clear.png");  // no such file: the manifest knows all of it
    scene->addChild(s);
    s->setPosition(32.f, 32.f);
    runtime_->step();
    EXPECT_EQ(s->getContentSize(), Size(30.f, 20.f));
    EXPECT_EQ(gl().lastFrameStats().drawCalls, 0);
    EXPECT_EQ(TextureCache::instance().pageCount(), 0u);
}

TEST_F(RenderAtlas, APageGoesWithTheLastPictureOnIt) {
    manifest(rows());
    Scene* scene = runScene();
    Sprite* a = Sprite::create("dot.png");
    Sprite* b = Sprite::create("green.png");
    scene->addChild(a);
    scene->addChild(b);
    a->setPosition(20.f, 20.f);
    b->setPosition(40.f, 40.f);
    runtime_->step();
    EXPECT_EQ(gl().texturesHeld(), 1);
    EXPECT_EQ(gl().textureBytes(), 20u * 10u * 4u);
    a->removeFromParent();
    runtime_->step();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().pageCount(), 1u);  // the green square still uses it
    b->removeFromParent();
    runtime_->step();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().pageCount(), 0u);
    EXPECT_EQ(gl().texturesHeld(), 0);
    EXPECT_EQ(gl().textureBytes(), 0u);
}

TEST_F(RenderAtlas, NodesThatCannotShowCostNoBatchAndNoUpload) {
    struct Case {
        const char* name;
        void (*hide)(Sprite*);
    } cases[] = {
        {"hidden", [](Sprite* s) { s->setVisible(false); }},
        {"parked outside the window", [](Sprite* s) { s->setPosition(10000.f, 10000.f); }},
        {"just past the left edge", [](Sprite* s) { s->setPosition(-2.f, 30.f); }},
        {"scaled to 0", [](Sprite* s) { s->setScale(0.f); }},
        {"flat", [](Sprite* s) { s->setScale(3.f, 0.f); }},
        {"fully transparent", [](Sprite* s) { s->setOpacity(0); }},
    };
    manifest(std::string(kHeader));  // every picture its own texture
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = runScene();
        Sprite* shown = Sprite::create("green.png");
        shown->setPosition(10.f, 10.f);
        Sprite* gone = Sprite::create("white.png");
        gone->setPosition(40.f, 40.f);
        c.hide(gone);
        Sprite* also = Sprite::create("dot.png");  // a third texture after it
        also->setPosition(50.f, 10.f);
        scene->addChild(shown);
        scene->addChild(gone);
        scene->addChild(also);
        runtime_->step();
        EXPECT_EQ(gl().lastFrameStats().drawCalls, 2);
        EXPECT_EQ(gl().lastFrameStats().quads, 2);
        EXPECT_EQ(gl().texturesHeld(), 2);  // the white square was never uploaded
        Director::instance().runWithScene(Scene::create());
        runtime_->step();
        runtime_->step();
        TextureCache::instance().removeUnusedTextures();
    }
}

TEST_F(RenderAtlas, ARenderTextureIsShownOnlyWhereItWasDrawnInto) {
    manifest(std::string(kHeader));
    Scene* scene = runScene();
    RenderTexture* paint = RenderTexture::create(64, 64);
    ASSERT_NE(paint, nullptr);
    paint->setPosition(32.f, 32.f);
    scene->addChild(paint);
    runtime_->step();
    EXPECT_EQ(gl().lastFrameStats().drawCalls, 0);  // nothing drawn into it yet
    Sprite* stamp = Sprite::create("green.png");
    stamp->setPosition(10.f, 50.f);
    paint->begin();
    paint->drawNode(stamp);
    paint->end();
    runtime_->step();
    EXPECT_EQ(gl().lastFrameStats().drawCalls, 2);  // the stamp into the texture, the texture shown
    runtime_->step();
    const RenderStats& s = gl().lastFrameStats();
    EXPECT_EQ(s.drawCalls, 1);
    // The 4 x 4 stamp and a texel around it, not the whole 64 x 64 texture.
    EXPECT_LT(s.blendedScreens, 0.02);
    EXPECT_GT(s.blendedScreens, 0.0);
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(10, 50), kGreen));
    EXPECT_TRUE(near(f.atBottomUp(40, 20), Rgba{0, 0, 0, 255}));
    paint->clear(Color4F{0.f, 0.f, 1.f, 1.f});
    runtime_->step();
    runtime_->step();
    EXPECT_NEAR(gl().lastFrameStats().blendedScreens, 1.0, 1e-3);  // cleared to blue: all of it
    EXPECT_TRUE(near(frame().atBottomUp(40, 20), kBlue));
}

// A page none of whose pictures was drawn for a while (a task's tools once the
// task is done) gives its GPU memory back while the screen goes on, when the
// screen holds more than the renderer's mark; a page drawn every frame keeps
// it, and one shown again is uploaded again and drawn.
TEST_F(RenderAtlas, APageNotDrawnForTwoSecondsGivesItsMemoryBackUntilItIsDrawnAgain) {
    manifest(rows());
    gl().setIdleReleaseAbove(0);
    Scene* scene = runScene();
    Sprite* kept = Sprite::create("dot.png");  // page s1, drawn every frame
    Sprite* idle = Sprite::create("white.png");  // page s2
    kept->setPosition(20.f, 20.f);
    idle->setPosition(44.f, 44.f);
    scene->addChild(kept);
    scene->addChild(idle);
    runtime_->step();
    const std::size_t both = 20u * 10u * 4u + 10u * 4u * 4u;
    EXPECT_EQ(gl().texturesHeld(), 2);
    EXPECT_EQ(gl().textureBytes(), both);
    const int uploads = gl().textureUploads();
    idle->setVisible(false);
    const int idleFrames = static_cast<int>(GLRenderer::kIdleFrames);
    const int check = static_cast<int>(GLRenderer::kIdleCheckFrames);
    runtime_->step(idleFrames - check);
    EXPECT_EQ(gl().texturesHeld(), 2) << "freed before it was idle for long";
    runtime_->step(2 * check);
    EXPECT_EQ(gl().texturesHeld(), 1);
    EXPECT_EQ(gl().textureBytes(), 20u * 10u * 4u);
    EXPECT_EQ(TextureCache::instance().pageCount(), 2u);  // the picture and its page stay known
    idle->setVisible(true);
    runtime_->step();
    EXPECT_EQ(gl().textureUploads(), uploads + 1);
    EXPECT_EQ(gl().textureBytes(), both);
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(44, 44), kWhite));
    EXPECT_TRUE(near(f.atBottomUp(20, 20), kRed));
}

// Below the mark an idle page stays: showing it again costs no decode.
TEST_F(RenderAtlas, AnIdlePageStaysWhileTheScreenHoldsLessThanTheMark) {
    manifest(rows());
    const std::size_t both = 20u * 10u * 4u + 10u * 4u * 4u;
    gl().setIdleReleaseAbove(both);
    Scene* scene = runScene();
    Sprite* kept = Sprite::create("dot.png");
    Sprite* idle = Sprite::create("white.png");
    kept->setPosition(20.f, 20.f);
    idle->setPosition(44.f, 44.f);
    scene->addChild(kept);
    scene->addChild(idle);
    runtime_->step();
    ASSERT_EQ(gl().textureBytes(), both);
    const int uploads = gl().textureUploads();
    idle->setVisible(false);
    runtime_->step(static_cast<int>(GLRenderer::kIdleFrames + 2 * GLRenderer::kIdleCheckFrames));
    EXPECT_EQ(gl().texturesHeld(), 2);
    idle->setVisible(true);
    runtime_->step();
    EXPECT_EQ(gl().textureUploads(), uploads);
    EXPECT_TRUE(near(frame().atBottomUp(44, 44), kWhite));
}

// With the sharp set, a picture whose sharp file lies on no page (one too large
// for a page) is its own sharp file, not its 1x twin's place on a 1x page.
TEST_F(RenderAtlas, ASharpPictureOnNoPageIsItsOwnSharpFileNotA1xPage) {
    std::filesystem::create_directories(pictures_.file("2x"));
    picture("2x/green.png", plain(8, 8, kBlue));
    manifest(rows());  // green.png on 1x pages only
    TextureCache::instance().setContentScale(2.f);
    Scene* scene = runScene();
    Sprite* g = Sprite::create("green.png");
    g->setPosition(32.f, 32.f);
    scene->addChild(g);
    runtime_->step();
    EXPECT_EQ(g->getContentSize(), Size(4.f, 4.f));
    EXPECT_EQ(TextureCache::instance().pageCount(), 0u);
    EXPECT_EQ(gl().textureBytes(), 8u * 8u * 4u);
    EXPECT_TRUE(near(frame().atBottomUp(32, 32), kBlue));
    TextureCache::instance().setContentScale(1.f);
}

TEST_F(RenderAtlas, ALargeOpaquePictureIsDrawnWithoutBlending) {
    for (int atlas = 0; atlas < 2; ++atlas) {
        SCOPED_TRACE(atlas ? "on a page, known to be opaque" : "its own file, not known");
        manifest(atlas ? rows() : std::string(kHeader));
        Scene* scene = runScene();
        Sprite* big = Sprite::create("big.png");
        big->setScale(0.125f);  // 64 x 64 pixels
        big->setPosition(32.f, 32.f);
        scene->addChild(big);
        runtime_->step();
        EXPECT_NEAR(gl().lastFrameStats().blendedScreens, atlas ? 0.0 : 1.0, 1e-3);
        EXPECT_TRUE(near(frame().atBottomUp(32, 32), kWhite));
        big->setOpacity(128);  // see-through now: blended again
        runtime_->step();
        EXPECT_NEAR(gl().lastFrameStats().blendedScreens, 1.0, 1e-3);
    }
}

// A renderer's first frame draws a large opaque picture premultiplied, the
// same pixels, in one batch with the blended picture beside it on its page
// (a software driver builds pixel code for each blending in the first draw
// that needs it); the frames after it draw it without blending. A picture not
// known to be opaque keeps the replacing blend it was given.
TEST_F(RenderAtlas, AFreshRenderersFirstFrameDrawsAKnownOpaquePictureBlended) {
    Picture page(512, 512, kWhite);
    page.fill(0, 0, 4, 4, kRed);
    page.fill(100, 100, 200, 200, kBlue);
    writePng(pictures_.file("atlas/pair-0.png"), page);
    struct Case {
        const char* name;
        const char* opaque;  // the large picture's manifest column
        bool replace;        // it is given the replacing blend
        int firstDraws, secondDraws;
    } cases[] = {
        {"known opaque", "1", false, 1, 2},
        {"not known opaque, told to replace", "0", true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A view of its own: its renderer's first frame is this scene's.
        TextureCache::instance().removeAll();
        runtime_.reset();
        view_.reset();
        startGl(64, 64);
        ASSERT_TRUE(view_);
        manifest(std::string(kHeader) + "large.png\tpicture\t512\t512\tlarge\tatlas/pair-0.png\t0\t0\t512\t512\t0\t0\t" +
                 c.opaque + "\n" + "corner.png\tpicture\t4\t4\tsmall\tatlas/pair-0.png\t0\t0\t4\t4\t0\t0\t1\n");
        Scene* scene = Scene::create();
        Sprite* large = Sprite::create("large.png");
        large->setScale(0.125f);  // 64 x 64 pixels
        large->setPosition(32.f, 32.f);
        if (c.replace) large->setBlendFunc(BlendFunc::opaque());
        scene->addChild(large);
        Sprite* corner = Sprite::create("corner.png");
        corner->setPosition(10.f, 10.f);
        scene->addChild(corner);
        Director::instance().runWithScene(scene);
        runtime_->step();
        ASSERT_EQ(gl().frame(), 1u);
        EXPECT_EQ(gl().lastFrameStats().drawCalls, c.firstDraws);
        const Frame first = frame();
        EXPECT_TRUE(near(first.atBottomUp(10, 10), kRed));
        EXPECT_TRUE(near(first.atBottomUp(20, 40), kBlue));
        runtime_->step();
        EXPECT_EQ(gl().lastFrameStats().drawCalls, c.secondDraws);
        EXPECT_TRUE(frame().px == first.px) << "the second frame's pixels differ";
    }
}

}  // namespace
}  // namespace sprout::testing
