// The share picture, checked by its pixels with the GL renderer on an
// offscreen surface: what it shows and what it leaves out, its full height
// while the view is squeezed, no alpha, written again by a later share, and no
// share sheet when it cannot be written.

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "HelloWorld.h"
#include "HostCallbacks.h"
#include "base/file_utils.h"
#include "platform/gl_view.h"
#include "render/particle_system.h"
#include "render/png.h"
#include "render/texture_cache.h"
#include "shell_fixture.h"

using namespace sprout;
using namespace shell_test;

namespace {

const Vec2 kShare(100.f, 400.f);

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
    // A pixel at a design point (origin bottom left); outside the image (or
    // with no image at all) a colour no pixel has, so the check fails cleanly.
    Colour at(float x, float y) const {
        const std::uint8_t* p = pixel(x, y);
        return p ? Colour{p[0], p[1], p[2]} : Colour{-1, -1, -1};
    }
    int alphaAt(float x, float y) const {
        const std::uint8_t* p = pixel(x, y);
        return p ? p[3] : -1;
    }
    const std::uint8_t* pixel(float x, float y) const {
        const int px = static_cast<int>(x), py = h - 1 - static_cast<int>(y);
        if (px < 0 || py < 0 || px >= w || py >= h) return nullptr;
        const std::size_t at = (static_cast<std::size_t>(py) * w + px) * 4;
        return at + 4 <= rgba.size() ? &rgba[at] : nullptr;
    }
};

::testing::AssertionResult near(Colour got, Colour want, int tolerance = 3) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

Colour colourOf(const char* name) { return picture(name).colour; }

class SharePictureTest : public ShellTest {
protected:
    SharePictureTest() = default;
    // A window of width x height, the design resolution not set: fx = width / 1024, fy = height / 768.
    SharePictureTest(int width, int height) : ShellTest(surface(width, height)), width_(width), height_(height) {}
    static HeadlessRuntime::Options surface(int width, int height) {
        HeadlessRuntime::Options o;
        o.width = static_cast<float>(width);
        o.height = static_cast<float>(height);
        o.withDesignResolution = false;
        return o;
    }
    void SetUp() override {
        GlView::Options o;
        o.width = width_;
        o.height = height_;
        o.headless = true;
        view_ = GlView::create(o);
        if (!view_) GTEST_SKIP() << "no GLES2 context (SDL offscreen driver with Mesa llvmpipe)";
        rt.setRenderer(&view_->renderer());
    }
    void TearDown() override {
        // Scenes and textures go while the GL context lives.
        Director::instance().reset();
        app.reset();
        TextureCache::instance().removeAll();
        ParticleCache::instance().clear();
        rt.setRenderer(nullptr);
        view_.reset();
    }
    std::string picturePath() const { return FileUtils::instance().writablePath() + HelloWorld::kSharePicture; }
    Image sharePicture() {
        Image img;
        const auto bytes = readBytes(picturePath());
        png::Image decoded;
        EXPECT_TRUE(png::decode(bytes.data(), bytes.size(), decoded, "share picture"));
        img.w = decoded.width;
        img.h = decoded.height;
        img.rgba = std::move(decoded.rgba);
        return img;
    }
    Image screenFrame() {
        Image img;
        EXPECT_TRUE(view_->readFrame(img.rgba, img.w, img.h));
        return img;
    }
    std::unique_ptr<GlView> view_;
    int width_ = 1024;
    int height_ = 768;
};

class WidePictureTest : public SharePictureTest {
protected:
    WidePictureTest() : SharePictureTest(1280, 600) {}
};

}  // namespace

TEST_F(SharePictureTest, ShowsTheScreenWithoutItsButtons) {
    launchToHome();
    advance(2.5);  // the title has grown in and the sound toggle swung in
    tap(kShare);
    ASSERT_EQ(hostCalls("SaveImageAndroidJNI"), 1);
    EXPECT_EQ(rt.host().calls().back().args, std::vector<std::string>{"Image_Save.png"});

    const auto bytes = readBytes(picturePath());
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes[25], 2) << "PNG colour type 2: RGB, no alpha channel";
    const Image pic = sharePicture();
    ASSERT_EQ(pic.w, 1024);
    ASSERT_EQ(pic.h, 768);
    EXPECT_EQ(pic.alphaAt(0, 0), 255);

    const Colour bg = colourOf("bg.png");
    // Where the share, play and sound buttons stand there is only background.
    EXPECT_TRUE(near(pic.at(100, 400), bg)) << "share button";
    EXPECT_TRUE(near(pic.at(880, 494), bg)) << "play button";
    EXPECT_TRUE(near(pic.at(86, 613), bg)) << "sound toggle";
    // Everything else is in it.
    EXPECT_TRUE(near(pic.at(560, 266), colourOf("name-ipad.png"))) << "title";
    EXPECT_TRUE(near(pic.at(10, 325), colourOf("pipe.png"))) << "pipe";
    EXPECT_TRUE(near(pic.at(165, 513), Colour{255, 255, 255})) << "the shower's particles";
    const Colour green = pic.at(611, 580);
    EXPECT_TRUE(near(green, colourOf("green-germ1.png")) || near(green, colourOf("gren-germ2.png"))) << "green germ";
    const Colour purple = pic.at(338, 615);
    EXPECT_TRUE(near(purple, colourOf("purple_germ1.png")) || near(purple, colourOf("purple_germ2.png")))
        << "purple germ";
    EXPECT_FALSE(near(pic.at(234, 431), bg, 10)) << "the red germ, faded or not";

    // The screen itself still shows the buttons.
    step();
    const Image shown = screenFrame();
    EXPECT_TRUE(near(shown.at(100, 400), colourOf("SHARE.png")));
    EXPECT_TRUE(near(shown.at(880, 494), colourOf("play.png")));
}

TEST_F(SharePictureTest, HasTheFullHeightWhileTheViewIsSqueezed) {
    launchToHome();
    advance(2.5);
    host_callbacks::ScaleMyView("88");  // 0.9 towards the bottom: a strip at the top
    step();
    advance(0.6);
    Scene* scene = Director::instance().getRunningScene();
    ASSERT_FLOAT_EQ(scene->getScaleY(), 0.9f);
    const Colour bg = colourOf("bg.png");
    EXPECT_FALSE(near(screenFrame().at(512, 760), bg)) << "the squeezed screen leaves the top strip free";
    advance(2.1);

    tap(kShare);
    ASSERT_EQ(hostCalls("SaveImageAndroidJNI"), 1);
    const Image pic = sharePicture();
    EXPECT_TRUE(near(pic.at(512, 760), bg)) << "the picture is not squeezed";
    EXPECT_TRUE(near(pic.at(560, 266), colourOf("name-ipad.png"))) << "the title at its unsqueezed place";
    EXPECT_TRUE(near(pic.at(10, 325), colourOf("pipe.png"))) << "the pipe at its unsqueezed place";
    // Every particle alive was emitted on the squeezed screen (they live 2 s):
    // the picture still shows them on the emitter at (165, 513), 40 points
    // wide, not where the squeeze had put it (y 462).
    EXPECT_TRUE(near(pic.at(165, 525), Colour{255, 255, 255})) << "the shower's particles at the pipe";
    EXPECT_TRUE(near(pic.at(165, 470), bg)) << "no particles below their place";
    EXPECT_TRUE(near(pic.at(100, 400), bg));
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f) << "the screen stays squeezed";
}

TEST_F(SharePictureTest, ALaterShareWritesThePictureAgain) {
    launchToHome();
    advance(0.5);
    tap(kShare);
    const auto first = readBytes(picturePath());
    ASSERT_FALSE(first.empty());
    advance(1.0);  // the title has grown meanwhile
    tap(kShare);
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 2);
    const auto second = readBytes(picturePath());
    EXPECT_NE(first, second);
}

TEST_F(SharePictureTest, APictureThatCannotBeWrittenOpensNoShareSheet) {
    launchToHome();
    advance(1.0);
    // A directory where the picture should go: the file cannot replace it.
    ASSERT_EQ(::mkdir(picturePath().c_str(), 0755), 0);
    logs.clear();
    tap(kShare);
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 0);
    EXPECT_TRUE(logs.contains("the share sheet stays closed")) << logs.text();
    ::rmdir(picturePath().c_str());
    advance(0.6);
    tap(kShare);
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 1) << "and works again once it can";
}

TEST_F(WidePictureTest, IsTheWindowsSizeWithTheLayoutScaledByTheFactors) {
    // fx = 1.25, fy = 0.78125: the picture is 1280 x 600 pixels.
    const float fx = 1.25f, fy = 0.78125f;
    Director::instance().runWithScene(HelloWorld::scene());
    step();
    advance(2.5);
    tap(Vec2(100.f * fx, 400.f * fy));
    ASSERT_EQ(hostCalls("SaveImageAndroidJNI"), 1);
    const Image pic = sharePicture();
    ASSERT_EQ(pic.w, 1280);
    ASSERT_EQ(pic.h, 600);
    const Colour bg = colourOf("bg.png");
    EXPECT_TRUE(near(pic.at(1279, 599), bg)) << "the background fills the picture";
    EXPECT_TRUE(near(pic.at(560 * fx, 266 * fy), colourOf("name-ipad.png"))) << "title";
    EXPECT_TRUE(near(pic.at(10 * fx, 325 * fy), colourOf("pipe.png"))) << "pipe";
    EXPECT_TRUE(near(pic.at(100 * fx, 400 * fy), bg)) << "no share button";
    EXPECT_TRUE(near(pic.at(880 * fx, 494 * fy), bg)) << "no play button";
}
