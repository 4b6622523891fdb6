// A screen change brings the new scene's pictures to the GPU before the scene
// shows: uploaded in slices of rows over several frames while the old scene
// (or a fade's black middle) is on the screen, never drawn half uploaded.

#include <gtest/gtest.h>

#include <thread>

#include "actions/action.h"
#include "director/director.h"
#include "director/transition.h"
#include "render/gl_renderer.h"
#include "render/texture_cache.h"
#include "render_fixture.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout::testing {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// 1024 x 1536 (6 MiB decoded, more than one frame's upload): the top third
// red, the rest blue, so a picture whose later rows are missing shows.
Picture tall() {
    Picture p(1024, 1536, kBlue);
    p.fill(0, 0, 1024, 512, kRed);
    return p;
}

class RenderPrepare : public GlTest {
protected:
    void SetUp() override {
        startGl(64, 64);
        if (!view_) return;
        tall_ = picture("tall.png", tall());
        picture("green.png", Picture(8, 8, kGreen));
    }
    GLRenderer& gl() { return view_->renderer(); }
    // A sprite of the tall picture over the whole 64 x 64 surface.
    Sprite* tallSprite(const std::string& file) {
        Sprite* s = Sprite::create(file);
        s->setPosition(32.f, 32.f);
        s->setScaleX(64.f / 1024.f);
        s->setScaleY(64.f / 1536.f);
        return s;
    }
    Scene* greenScene() {
        Scene* s = Scene::create();
        Sprite* g = Sprite::create("green.png");
        g->setPosition(32.f, 32.f);
        g->setScale(8.f);
        s->addChild(g);
        return s;
    }
    // Top third red, the rest blue: the whole picture is there.
    void expectTall(const Frame& f) {
        EXPECT_TRUE(near(f.atBottomUp(32, 60), kRed));
        EXPECT_TRUE(near(f.atBottomUp(32, 30), kBlue));
        EXPECT_TRUE(near(f.atBottomUp(32, 3), kBlue));
    }
    std::string tall_;
};

TEST_F(RenderPrepare, ByTheRealClockAChangeWaitsWithTheOldSceneStillUntilItsPicturesAreIn) {
    Director& d = Director::instance();
    d.setWaitForPictures(false);
    Scene* old = greenScene();
    d.runWithScene(old);
    runtime_->step();
    Node* turning = Node::create();
    old->addChild(turning);
    turning->runAction(RotateBy::create(10.f, 600.f));
    runtime_->step();

    picture("tall2.png", tall());
    Scene* next = Scene::create();
    next->addChild(tallSprite(tall_));
    next->addChild(tallSprite("tall2.png"));
    d.replaceScene(next);
    const int uploads = gl().textureUploads();
    int held = 0;
    float rotation = -1.f;
    // Bounded by frames, not time: the decodes run at their own pace.
    for (; d.getRunningScene() != next && held < 100000; ++held) {
        runtime_->step();
        if (d.getRunningScene() != next) {
            EXPECT_TRUE(d.isHoldingForPictures());
            EXPECT_TRUE(near(frame().atBottomUp(32, 32), kGreen)) << "the old scene shows while it waits";
            // Held still: the old scene's actions do not run while it waits.
            if (rotation >= 0.f) {
                EXPECT_EQ(turning->getRotation(), rotation);
            }
            rotation = turning->getRotation();
        }
    }
    ASSERT_EQ(d.getRunningScene(), next);
    // 12 MiB at 4 MiB a frame: three frames at least, the last one shows it.
    EXPECT_GE(held, 3);
    EXPECT_FALSE(d.isHoldingForPictures());
    expectTall(frame());
    EXPECT_EQ(gl().textureUploads() - uploads, 2) << "each uploaded once, in slices";
}

TEST_F(RenderPrepare, ByTheRealClockAFadeUploadsAtItsBlackMiddleAndWaitsThereUntilTheyAreIn) {
    Director& d = Director::instance();
    d.setWaitForPictures(false);
    d.runWithScene(greenScene());
    runtime_->step();
    const std::size_t oldBytes = gl().textureBytes();
    // Three pictures of 6 MiB each: more than one frame's upload.
    picture("tall2.png", tall());
    picture("tall3.png", tall());
    Scene* next = Scene::create();
    for (const char* f : {"tall.png", "tall2.png", "tall3.png"}) next->addChild(tallSprite(f));
    auto* fade = TransitionFade::create(4.f / 60.f, next);
    d.replaceScene(fade);
    const int uploads = gl().textureUploads();
    runtime_->step();
    ASSERT_EQ(d.getRunningScene(), fade);
    int waited = 0;
    for (int frames = 0; d.getRunningScene() == fade && frames < 100000; ++frames) {
        runtime_->step();
        if (d.getRunningScene() != fade) break;
        if (!fade->hasReachedInScene()) {
            // The first half holds only the old scene's pictures.
            EXPECT_EQ(gl().textureBytes(), oldBytes);
        } else if (fade->isWaitingForInScene()) {
            ++waited;
            EXPECT_TRUE(near(frame().atBottomUp(32, 32), kBlack)) << "black while it waits";
        }
    }
    // 18 MiB at 12 MiB a black frame, after the frame that freed the old ones.
    EXPECT_GE(waited, 2);
    ASSERT_EQ(d.getRunningScene(), next);
    expectTall(frame());
    EXPECT_EQ(gl().textureUploads() - uploads, 3) << "what went up at the middle stays";
}

TEST_F(RenderPrepare, ByAFixedClockAChangeComesWhenItAlwaysDidWithItsPicturesWhole) {
    Director& d = Director::instance();
    ASSERT_TRUE(d.waitsForPictures());
    picture("tall2.png", tall());
    picture("tall3.png", tall());
    struct Case {
        const char* name;
        bool fade;
    } cases[] = {{"immediate", false}, {"fade", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int frames[2] = {0, 0};
        for (int heavy = 0; heavy < 2; ++heavy) {
            d.runWithScene(greenScene());
            runtime_->step();
            Scene* next = Scene::create();
            if (heavy)
                for (const char* f : {"tall.png", "tall2.png", "tall3.png"}) next->addChild(tallSprite(f));
            if (c.fade) d.replaceScene(TransitionFade::create(4.f / 60.f, next));
            else d.replaceScene(next);
            while (d.getRunningScene() != next && frames[heavy] < 20) {
                runtime_->step();
                ++frames[heavy];
            }
            if (heavy) expectTall(frame());
        }
        EXPECT_EQ(frames[1], frames[0]) << "the pictures' weight changes nothing";
    }
}

TEST_F(RenderPrepare, APictureDrawnWhileItsUploadIsUnderWayIsFinishedFirst) {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    runtime_->step();
    Texture2D* t = TextureCache::instance().addImage(tall_);
    ASSERT_NE(t, nullptr);
    const std::size_t bytes = gl().textureBytes();
    gl().prepare(t);
    while (!t->rowsAtHand()) std::this_thread::yield();  // rows decoded: one slice goes up at once
    EXPECT_FALSE(gl().uploadPrepared(Renderer::kUploadBytesPerFrame)) << "one slice of two";
    scene->addChild(tallSprite(tall_));
    runtime_->step();
    expectTall(frame());
    EXPECT_TRUE(gl().uploadPrepared(0));
    gl().forgetPrepared();
    // One texture on the GPU: the slices went into the one drawn.
    EXPECT_EQ(gl().textureBytes() - bytes, t->byteSize());
}

// The probe lists the texture GL binds for each picture that can show, once.
TEST(TextureProbeTest, ListsTheTexturesOfWhatCanShowOnce) {
    HeadlessRuntime rt;
    Texture2D* a = Texture2D::createFromPixels("a", 4, 4, std::vector<std::uint8_t>(64, 255));
    Texture2D* b = Texture2D::createFromPixels("b", 4, 4, std::vector<std::uint8_t>(64, 255));
    Texture2D* hidden = Texture2D::createFromPixels("hidden", 4, 4, std::vector<std::uint8_t>(64, 255));
    Texture2D* parked = Texture2D::createFromPixels("parked", 4, 4, std::vector<std::uint8_t>(64, 255));
    Scene* scene = Scene::create();
    struct Row {
        Texture2D* texture;
        Vec2 at;
        bool visible;
    } rows[] = {
        {a, {100.f, 100.f}, true}, {b, {200.f, 100.f}, true}, {a, {300.f, 100.f}, true},
        {hidden, {100.f, 200.f}, false}, {parked, {10000.f, 10000.f}, true},
    };
    for (const Row& r : rows) {
        Sprite* s = Sprite::createWithTexture(r.texture);
        s->setPosition(r.at);
        s->setVisible(r.visible);
        scene->addChild(s);
    }
    TextureProbe probe;
    scene->visit(probe, DrawState{});
    EXPECT_EQ(probe.textures(), (std::vector<Texture2D*>{a, b}));
}

}  // namespace
}  // namespace sprout::testing
