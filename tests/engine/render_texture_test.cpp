// Render textures: drawing into them, showing them, saving them; with GL and
// with the null renderer.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "base/log.h"
#include "director/director.h"
#include "render/render_texture.h"
#include "render/texture.h"
#include "render_fixture.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout::testing {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

std::vector<std::uint8_t> readFile(const std::string& path) {
    auto d = FileUtils::readPath(path);
    return d ? *d : std::vector<std::uint8_t>{};
}

Rgba pixel(const png::Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

Rgba pixel(const std::vector<std::uint8_t>& rgba, int w, int x, int y) {
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

class RenderTextureGl : public GlTest {
protected:
    void SetUp() override { startGl(64, 64); }
};

TEST_F(RenderTextureGl, DrawsNodesWithItsOwnProjectionAndReadsBackTheRightWayUp) {
    const std::string red = picture("red.png", Picture(4, 4, kRed));
    RenderTexture* rt = RenderTexture::create(32, 16);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), Size(32.f, 16.f));
    Sprite* s = Sprite::create(red);
    s->setAnchorPoint(Vec2(0.f, 0.f));
    s->setPosition(2.f, 2.f);  // texel (2, 2) from the bottom left
    rt->begin();
    rt->drawNode(s);
    rt->end();
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(rt->readPixels(px));
    ASSERT_EQ(px.size(), 32u * 16u * 4u);
    // Rows come top first: the stamp sits in the bottom rows 10..13.
    EXPECT_TRUE(near(pixel(px, 32, 3, 12), kRed));
    EXPECT_TRUE(near(pixel(px, 32, 3, 3), kClear));
    EXPECT_TRUE(near(pixel(px, 32, 8, 12), kClear));
    EXPECT_EQ(rt->drawCalls(), 1);
}

TEST_F(RenderTextureGl, IsShownAsASpriteTheRightWayUp) {
    const std::string red = picture("red.png", Picture(4, 4, kRed));
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    RenderTexture* rt = RenderTexture::create(64, 64);
    rt->setPosition(32.f, 32.f);  // covers the surface
    scene->addChild(rt);
    Sprite* s = Sprite::create(red);
    s->setPosition(10.f, 50.f);  // near the top left
    rt->drawNode(s);
    runtime_->step();
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(10, 50), kRed));
    EXPECT_TRUE(near(f.atBottomUp(10, 13), kBlack));
    EXPECT_TRUE(near(f.atBottomUp(50, 50), kBlack));
}

TEST_F(RenderTextureGl, HundredsOfStampsInOneEventAreOneDrawCall) {
    const std::string brushFile = picture("brush.png", Picture(8, 8, Rgba{255, 255, 255, 255}));
    RenderTexture* rt = RenderTexture::create(64, 64);
    rt->setBlendFunc(BlendFunc{gl::ONE, gl::ONE_MINUS_SRC_ALPHA});
    Sprite* brush = Sprite::create(brushFile);
    brush->setScale(0.5f);
    brush->setColor(Color3B{0, 0, 255});
    brush->setBlendFunc(BlendFunc{gl::ONE, gl::ONE_MINUS_SRC_ALPHA});
    rt->begin();
    for (int k = 0; k < 300; ++k) {
        brush->setPosition(8.f + static_cast<float>(k % 48), 20.f);
        brush->visit(rt->renderer(), DrawState{});
    }
    rt->end();
    EXPECT_EQ(rt->drawCalls(), 1);
    EXPECT_EQ(rt->quadsDrawn(), 300);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(rt->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 64, 30, 63 - 20), kBlue));
    EXPECT_TRUE(near(pixel(px, 64, 30, 63 - 40), kClear));

    // Clearing leaves it fully transparent.
    rt->clear();
    ASSERT_TRUE(rt->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 64, 30, 63 - 20), kClear));
}

TEST_F(RenderTextureGl, SavesAnOpaquePngTheRightWayUpAtomically) {
    const std::string red = picture("red.png", Picture(4, 4, kRed));
    const std::string blue = picture("half_blue.png", Picture(4, 4, Rgba{0, 0, 255, 128}));
    RenderTexture* rt = RenderTexture::create(16, 8);
    rt->beginWithClear(Color4F{0.f, 0.f, 0.f, 1.f});
    Sprite* a = Sprite::create(red);
    a->setAnchorPoint(Vec2(0.f, 0.f));
    a->setPosition(0.f, 0.f);  // bottom left
    rt->drawNode(a);
    Sprite* b = Sprite::create(blue);
    b->setAnchorPoint(Vec2(0.f, 0.f));
    b->setPosition(12.f, 4.f);  // top right, half transparent
    rt->drawNode(b);
    rt->end();

    ASSERT_TRUE(rt->saveToFile("Image_Save.png"));
    const std::string path = FileUtils::instance().writablePath() + "Image_Save.png";
    const auto bytes = readFile(path);
    png::Image img;
    ASSERT_TRUE(png::decode(bytes.data(), bytes.size(), img));
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 8);
    // No alpha channel in the file: the reader gives opaque pixels.
    EXPECT_TRUE(near(pixel(img, 1, 7), kRed));
    EXPECT_TRUE(near(pixel(img, 14, 1), Rgba{0, 0, 128, 255}));
    EXPECT_TRUE(near(pixel(img, 8, 4), kBlack));
    // 25 = 0x19: colour type 2 (RGB), no alpha.
    EXPECT_EQ(bytes[25], 2);

    // A failing save leaves the earlier file as it was.
    Renderer* gl = Director::instance().getRenderer();
    runtime_->setRenderer(nullptr);
    {
        LogCapture logs;
        EXPECT_FALSE(rt->saveToFile("Image_Save.png"));
        EXPECT_TRUE(logs.contains("Image_Save.png"));
    }
    runtime_->setRenderer(gl);
    EXPECT_EQ(readFile(path), bytes);
    // A directory that does not exist: false, and nothing written.
    EXPECT_FALSE(rt->saveToFile("no/such/dir/x.png"));
}

TEST_F(RenderTextureGl, TheSharePictureOfALayerShowsItsChildren) {
    // A layer with a background and a child, drawn whole into a texture of the
    // design size (here the surface size).
    const std::string bg = picture("bg.png", Picture(8, 8, kBlue));
    const std::string red = picture("red.png", Picture(4, 4, kRed));
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    Sprite* back = Sprite::create(bg);
    back->setPosition(32.f, 32.f);
    back->setScale(8.f);
    layer->addChild(back);
    Sprite* mark = Sprite::create(red);
    mark->setPosition(50.f, 10.f);
    layer->addChild(mark);
    scene->addChild(layer);
    Director::instance().runWithScene(scene);
    runtime_->step();
    RenderTexture* rt = RenderTexture::create(64, 64);
    rt->begin();
    layer->visit(rt->renderer(), DrawState{});
    rt->end();
    ASSERT_TRUE(rt->saveToFile("share.png"));
    const auto bytes = readFile(FileUtils::instance().writablePath() + "share.png");
    png::Image img;
    ASSERT_TRUE(png::decode(bytes.data(), bytes.size(), img));
    EXPECT_TRUE(near(pixel(img, 50, 63 - 10), kRed));
    EXPECT_TRUE(near(pixel(img, 10, 10), kBlue));
}

TEST_F(RenderTextureGl, ComesBackAsItWasAfterALostContextAndClearedWhenNothingWasKept) {
    const std::string red = picture("red.png", Picture(4, 4, kRed));
    RenderTexture* rt = RenderTexture::create(16, 16);
    Sprite* s = Sprite::create(red);
    s->setPosition(8.f, 8.f);
    rt->drawNode(s);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(rt->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 16, 8, 8), kRed));
    // The view reads the targets back before it drops the context.
    ASSERT_TRUE(view_->recreateContext());
    ASSERT_TRUE(rt->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 16, 8, 8), kRed));
    // A context that went without warning takes the pixels with it.
    view_->renderer().contextLost();
    view_->renderer().contextRestored();
    ASSERT_TRUE(rt->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 16, 8, 8), kClear));
    // And it can be drawn into again.
    rt->drawNode(s);
    ASSERT_TRUE(rt->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 16, 8, 8), kRed));
}

// A render target holds memory only while it holds pixels: a new one cleared
// to transparent gets none, and one cleared to transparent and not drawn into
// for two seconds gives its memory back whatever the idle mark. Drawn into
// again, it starts transparent.
TEST_F(RenderTextureGl, ATargetHoldsMemoryOnlyWhileItHoldsPixels) {
    const std::string red = picture("red.png", Picture(4, 4, kRed));
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    GLRenderer& gl = view_->renderer();
    gl.setIdleReleaseAbove(static_cast<std::size_t>(-1));  // nothing idle goes for being large
    // What is held besides the targets: the stamp's picture, drawn once.
    const RefPtr<Sprite> stamp(Sprite::create(red));  // kept across frames, in no scene
    scene->addChild(stamp.get());
    stamp->setPosition(8.f, 8.f);
    runtime_->step();
    scene->removeChild(stamp.get());
    const std::size_t none = gl.textureBytes();
    const int held = gl.texturesHeld();
    RenderTexture* empty = RenderTexture::create(32, 32);
    RenderTexture* painted = RenderTexture::create(16, 16);
    empty->setPosition(16.f, 16.f);
    painted->setPosition(48.f, 48.f);
    scene->addChild(empty);
    scene->addChild(painted);
    empty->clear();
    painted->drawNode(stamp.get());
    runtime_->step();
    const std::size_t paintedBytes = 16u * 16u * 4u;
    EXPECT_EQ(gl.texturesHeld(), held + 1) << "the cleared new one has no storage";
    EXPECT_EQ(gl.textureBytes(), none + paintedBytes);
    std::vector<std::uint8_t> px;
    const int idle = static_cast<int>(GLRenderer::kIdleFrames), check = static_cast<int>(GLRenderer::kIdleCheckFrames);
    runtime_->step(idle + 2 * check);
    EXPECT_EQ(gl.texturesHeld(), held + 1) << "the one holding pixels keeps them";
    EXPECT_TRUE(near(frame().atBottomUp(48, 48), kRed));

    // Cleared to transparent, it goes once it was not drawn into for a while.
    painted->clear();
    runtime_->step(idle - check);
    EXPECT_EQ(gl.texturesHeld(), held + 1) << "freed before it was idle for long";
    runtime_->step(2 * check);
    EXPECT_EQ(gl.texturesHeld(), held);
    EXPECT_EQ(gl.textureBytes(), none);
    painted->clear();
    runtime_->step();
    EXPECT_EQ(gl.texturesHeld(), held) << "clearing to transparent made it again";

    // Drawn into or read, each is made again, transparent but for the new stamp.
    stamp->setPosition(4.f, 4.f);
    empty->drawNode(stamp.get());
    ASSERT_TRUE(painted->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 16, 8, 8), kClear));
    ASSERT_TRUE(empty->readPixels(px));
    EXPECT_TRUE(near(pixel(px, 32, 4, 27), kRed));
    EXPECT_TRUE(near(pixel(px, 32, 20, 10), kClear));
    runtime_->step();
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(4, 4), kRed));
    EXPECT_TRUE(near(f.atBottomUp(48, 48), kBlack));
    EXPECT_EQ(gl.textureBytes(), none + paintedBytes + 32u * 32u * 4u);

    // Cleared to a colour, an unmade one is made and shows it.
    RenderTexture* filled = RenderTexture::create(8, 8);
    filled->setPosition(60.f, 4.f);
    scene->addChild(filled);
    filled->clear(Color4F{0.f, 0.f, 1.f, 1.f});
    runtime_->step();
    EXPECT_TRUE(near(frame().atBottomUp(60, 4), kBlue));
}

TEST(RenderTextureNull, ExistsCountsDrawsAndFailsToSaveCleanly) {
    HeadlessRuntime rt;
    TempDir dir;
    writePng(dir.file("dot.png"), Picture(2, 2, kRed));
    const auto saved = FileUtils::instance().searchPaths();
    FileUtils::instance().setSearchPaths({dir.path()});
    RenderTexture* tex = RenderTexture::create(1024, 768);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->pixelsWide(), 1024);
    EXPECT_EQ(tex->getSprite()->getContentSize(), Size(1024.f, 768.f));
    Sprite* dot = Sprite::create("dot.png");
    tex->begin();
    for (int i = 0; i < 200; ++i) {
        dot->setPosition(static_cast<float>(i), 5.f);
        tex->drawNode(dot);
    }
    tex->end();
    EXPECT_EQ(tex->drawCalls(), 1);
    EXPECT_EQ(tex->quadsDrawn(), 200);
    LogCapture logs;
    EXPECT_FALSE(tex->saveToFile("Image_Save.png"));
    EXPECT_TRUE(logs.contains("cannot save"));
    EXPECT_NE(::access((FileUtils::instance().writablePath() + "Image_Save.png").c_str(), F_OK), 0);
    FileUtils::instance().setSearchPaths(saved);
}

TEST(RenderTextureNull, RejectsSizesItCannotHave) {
    HeadlessRuntime rt;
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{9000, 10}}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(RenderTexture::create(w, h), nullptr);
    }
}

}  // namespace
}  // namespace sprout::testing
