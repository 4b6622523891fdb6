// Pictures decoded a band of rows at a time: the rows are those of a whole
// decode, in every colour type and with interlacing; a file that breaks off
// mid-way fails cleanly; an upload holds only a few bands of rows at once.
#include <gtest/gtest.h>

#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <thread>
#include <vector>

#include "base/background_worker.h"
#include "base/file_utils.h"
#include "director/director.h"
#include "render/gl_renderer.h"
#include "render/png.h"
#include "render/texture.h"
#include "render/texture_cache.h"
#include "render_fixture.h"
#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout::testing {
namespace {

// Every row and column differs, so a row out of place or a channel mixed up shows.
Picture stripes(int w, int h) {
    Picture p(w, h, Rgba{0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, Rgba{(x * 7) & 255, y & 255, (y >> 8) * 40 & 255, 64 + (x + y) % 192});
    return p;
}

// `p` as a PNG of 8-bit `colour` samples (RGBA, RGB or grey from the red channel).
std::vector<std::uint8_t> encodeAs(const Picture& p, std::uint8_t colour, bool interlaced) {
    const int channels = colour == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4 : colour == SPNG_COLOR_TYPE_TRUECOLOR ? 3 : 1;
    std::vector<std::uint8_t> samples;
    for (std::size_t i = 0; i < p.px.size(); i += 4)
        for (int c = 0; c < channels; ++c) samples.push_back(p.px[i + static_cast<std::size_t>(c)]);
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(p.w);
    ihdr.height = static_cast<std::uint32_t>(p.h);
    ihdr.bit_depth = 8;
    ihdr.color_type = colour;
    ihdr.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    int err = spng_set_ihdr(ctx, &ihdr);
    if (!err) err = spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::vector<std::uint8_t> out;
    size_t len = 0;
    void* buf = err ? nullptr : spng_get_png_buffer(ctx, &len, &err);
    if (buf) out.assign(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
    free(buf);
    spng_ctx_free(ctx);
    EXPECT_FALSE(out.empty()) << "encode: " << spng_strerror(err);
    return out;
}

TEST(RowDecoder, HandsOutTheRowsOfAWholeDecodeInAnyPortions) {
    const Picture p = stripes(37, 300);
    struct Case {
        const char* what;
        std::uint8_t colour;
        bool interlaced;
    } cases[] = {
        {"rgba", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, false},
        {"rgb", SPNG_COLOR_TYPE_TRUECOLOR, false},
        {"grey", SPNG_COLOR_TYPE_GRAYSCALE, false},
        {"rgba interlaced", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> file = encodeAs(p, c.colour, c.interlaced);
        png::Image whole;
        ASSERT_TRUE(png::decode(file.data(), file.size(), whole));
        png::RowDecoder d;
        ASSERT_TRUE(d.open(file, c.what)) << d.error();
        ASSERT_EQ(d.width(), p.w);
        ASSERT_EQ(d.height(), p.h);
        std::vector<std::uint8_t> rows(whole.rgba.size());
        const std::size_t row = static_cast<std::size_t>(p.w) * 4;
        int at = 0;
        for (int portion : {1, 7, 64, 1000}) {
            const int n = std::min(portion, d.rowsLeft());
            ASSERT_TRUE(d.read(rows.data() + row * static_cast<std::size_t>(at), portion)) << d.error();
            at += n;
        }
        EXPECT_EQ(at, p.h);
        EXPECT_EQ(d.rowsLeft(), 0);
        EXPECT_FALSE(d.read(rows.data(), 1)) << "nothing is left to read";
        EXPECT_TRUE(rows == whole.rgba);
    }
}

TEST(RowDecoder, FailsCleanlyOnWhatIsNotAWholePng) {
    const std::vector<std::uint8_t> file = encodeAs(stripes(256, 2048), SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, false);
    {
        png::RowDecoder d;
        EXPECT_FALSE(d.open({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, "text"));
        EXPECT_NE(d.error().find("text: "), std::string::npos) << d.error();
        EXPECT_EQ(d.rowsLeft(), 0);
    }
    // Cut off in the middle of the pixels: the rows before the cut come out,
    // then the read fails with a reason and nothing is left.
    png::RowDecoder d;
    ASSERT_TRUE(d.open(std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<long>(file.size() / 2)), "torn"));
    std::vector<std::uint8_t> band(256u * 4u * 16u);
    bool failed = false;
    int read = 0;
    while (d.rowsLeft() > 0) {
        if (!d.read(band.data(), 16)) {
            failed = true;
            break;
        }
        read += 16;
    }
    EXPECT_TRUE(failed);
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 2048);
    EXPECT_NE(d.error().find("torn: broken PNG"), std::string::npos) << d.error();
    EXPECT_EQ(d.rowsLeft(), 0);
}

// 1024 x 4096: 16 MiB decoded, four times what the bands ahead hold. The top
// third red, the rest blue.
constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

class RowUpload : public GlTest {
protected:
    void SetUp() override {
        startGl(64, 64);
        if (!view_) return;
        Picture p(1024, 4096, kBlue);
        p.fill(0, 0, 1024, 1365, kRed);
        picture("long.png", p);
        picture("green.png", Picture(8, 8, kGreen));
    }
    GLRenderer& gl() { return view_->renderer(); }
    Scene* longScene() {
        Scene* s = Scene::create();
        Sprite* l = Sprite::create("long.png");
        l->setPosition(32.f, 32.f);
        l->setScaleX(64.f / 1024.f);
        l->setScaleY(64.f / 4096.f);
        s->addChild(l);
        return s;
    }
};

TEST_F(RowUpload, APictureGoesUpWithOnlyAFewBandsOfItsRowsInMemory) {
    Scene* first = Scene::create();
    Director::instance().runWithScene(first);
    runtime_->step();
    const std::size_t bound = static_cast<std::size_t>(Texture2D::kBandsAhead) * Texture2D::kBandBytes;
    // Drawn by a fixed clock (decoded and sent in the frame that draws it),
    // and sent ahead in slices under a frame's budget.
    for (bool sliced : {false, true}) {
        SCOPED_TRACE(sliced ? "sliced ahead" : "drawn");
        BackgroundWorker::shared().waitIdle();  // what went before has let its rows go
        const std::size_t before = Texture2D::rowBytesHeld();
        Texture2D::resetPeakRowBytesHeld();
        Director& d = Director::instance();
        d.setWaitForPictures(!sliced);
        Scene* next = longScene();
        Texture2D* t = TextureCache::instance().find("long.png");
        ASSERT_NE(t, nullptr);
        d.replaceScene(next);
        int frames = 0;
        // Frames of a real clock leave the worker time between them.
        while (d.getRunningScene() != next && frames < 2000) {
            runtime_->step();
            ++frames;
            if (sliced) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (sliced) EXPECT_GE(frames, 4) << "16 MiB in slices of 4 MiB";
        else EXPECT_EQ(frames, 1);
        runtime_->step();
        const Frame f = frame();
        EXPECT_TRUE(near(f.atBottomUp(32, 60), kRed));
        EXPECT_TRUE(near(f.atBottomUp(32, 30), kBlue));
        EXPECT_TRUE(near(f.atBottomUp(32, 2), kBlue));
        EXPECT_LE(Texture2D::peakRowBytesHeld() - before, bound);
        EXPECT_LT(Texture2D::peakRowBytesHeld() - before, t->byteSize() / 2);
        // Waited for, it holds the band going up and those decoding beside it.
        if (!sliced) {
            EXPECT_LE(Texture2D::peakRowBytesHeld() - before,
                      static_cast<std::size_t>(Texture2D::kBandsAheadWaiting + 1) * Texture2D::kBandBytes);
        }
        BackgroundWorker::shared().waitIdle();
        EXPECT_EQ(Texture2D::rowBytesHeld(), before) << "no rows are kept once the picture is on the GPU";
        d.replaceScene(Scene::create());
        runtime_->step();
        runtime_->step();
    }
}

// Before its upload starts a picture holds one decoded band, or as many as
// were asked for (a launch, while no frame can draw yet): never more than an
// upload may have ahead, nor more than the picture has. What was asked for
// holds for the pictures that start decoding after the ask.
TEST_F(RowUpload, BeforeItsUploadAPictureDecodesTheBandsAheadAskedFor) {
    const std::size_t band = Texture2D::kBandBytes;
    const int bandRows = static_cast<int>(band / (1024 * 4));
    picture("short.png", Picture(1024, 2 * bandRows, kGreen));  // two bands
    const std::size_t most = static_cast<std::size_t>(Texture2D::kBandsAhead) * band;
    struct Case {
        int asked;
        const char* file;
        std::size_t held;
    } cases[] = {
        {1, "long.png", band},     {Texture2D::kBandsAhead, "long.png", most}, {99, "long.png", most},
        {Texture2D::kBandsAhead, "short.png", 2 * band}, {0, "short.png", band},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " asked " + std::to_string(c.asked));
        BackgroundWorker::shared().waitIdle();
        const std::size_t before = Texture2D::rowBytesHeld();
        Texture2D* t = TextureCache::instance().addImage(c.file);
        ASSERT_NE(t, nullptr);
        Texture2D::setBandsAheadBeforeUpload(c.asked);
        t->prefetch();
        Texture2D::setBandsAheadBeforeUpload(1);  // the decode started keeps what it was given
        BackgroundWorker::shared().waitIdle();
        EXPECT_EQ(Texture2D::rowBytesHeld() - before, c.held);
        t->dropPixels();
        BackgroundWorker::shared().waitIdle();
        EXPECT_EQ(Texture2D::rowBytesHeld(), before);
    }
    EXPECT_EQ(Texture2D::bandsAheadBeforeUpload(), 1);
}

TEST_F(RowUpload, APictureThatBreaksOffMidwayDrawsNothingAndTheNextOneDraws) {
    const std::vector<std::uint8_t> file = encodeAs(stripes(256, 2048), SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, false);
    ASSERT_TRUE(FileUtils::writeAtomically(pictures_.file("torn.png"), file.data(), file.size() / 2));
    const std::size_t before = Texture2D::rowBytesHeld();
    Scene* s = Scene::create();
    Sprite* torn = Sprite::create("torn.png");
    ASSERT_NE(torn, nullptr) << "its header is whole";
    torn->setPosition(32.f, 32.f);
    s->addChild(torn);
    Sprite* green = Sprite::create("green.png");
    green->setPosition(32.f, 32.f);
    green->setScale(2.f);
    s->addChild(green);
    Director::instance().runWithScene(s);
    runtime_->step();
    runtime_->step();
    BackgroundWorker::shared().waitIdle();
    const Frame f = frame();
    EXPECT_TRUE(near(f.atBottomUp(32, 32), kGreen));
    EXPECT_TRUE(near(f.atBottomUp(2, 2), Rgba{0, 0, 0, 255})) << "nothing of the torn picture shows";
    EXPECT_EQ(Texture2D::rowBytesHeld(), before);
}

// A shot reads the surface a band of rows at a time: the bands, of any
// height, are the rows of one whole read, top first.
TEST_F(RowUpload, TheSurfaceReadInBandsIsTheWholeRead) {
    picture("stripes.png", stripes(64, 64));
    Scene* s = Scene::create();
    Sprite* sp = Sprite::create("stripes.png");
    sp->setPosition(32.f, 32.f);
    s->addChild(sp);
    Director::instance().runWithScene(s);
    runtime_->step();
    std::vector<std::uint8_t> whole;
    int w = 0, h = 0;
    ASSERT_TRUE(gl().readSurface(whole, w, h));
    ASSERT_EQ(h, 64);
    std::vector<std::uint8_t> bands, band;
    for (auto [top, count] : {std::pair{0, 1}, {1, 20}, {21, 43}}) {
        ASSERT_TRUE(gl().readSurfaceRows(top, count, band));
        bands.insert(bands.end(), band.begin(), band.end());
    }
    EXPECT_TRUE(bands == whole);
    EXPECT_FALSE(gl().readSurfaceRows(60, 5, band)) << "past the bottom";
}

// A picture the budget refuses decodes nothing, so nothing of it is waited
// for: the change goes through and the picture draws nothing.
TEST_F(RowUpload, ByTheRealClockAPicturePastTheBudgetDoesNotHoldAChange) {
    Director& d = Director::instance();
    d.setWaitForPictures(false);
    d.runWithScene(Scene::create());
    runtime_->step();
    Texture2D::setDecodedBudget(std::size_t{1} << 20);  // the long picture is 16 MiB
    Scene* next = longScene();
    d.replaceScene(next);
    int frames = 0;
    while (d.getRunningScene() != next && frames < 200) {
        runtime_->step();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Texture2D::setDecodedBudget(Texture2D::kDefaultDecodedBudget);
    EXPECT_EQ(d.getRunningScene(), next) << "the change still waits for a picture nothing decodes";
    EXPECT_LE(frames, 3);
}

}  // namespace
}  // namespace sprout::testing
