#pragma once
// Shared by the render tests: a headless engine drawing with GL into an
// offscreen surface, tiny test pictures written as PNG files, and pixel reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/color.h"
#include "base/file_utils.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "render/png.h"
#include "support/temp_dir.h"

namespace sprout::testing {

struct Rgba {
    int r, g, b, a;
};

// An image of straight RGBA pixels, top row first, built by hand.
struct Picture {
    int w, h;
    std::vector<std::uint8_t> px;
    Picture(int w_, int h_, Rgba fill) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, fill);
    }
    void set(int x, int y, Rgba c) {
        std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = static_cast<std::uint8_t>(c.r);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.b);
        p[3] = static_cast<std::uint8_t>(c.a);
    }
    void fill(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }
};

inline void writePng(const std::string& path, const Picture& p) {
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(png::encode(p.px.data(), p.w, p.h, static_cast<size_t>(p.w) * 4, true, out));
    ASSERT_TRUE(FileUtils::writeAtomically(path, out.data(), out.size()));
}

// A frame read back from GL: (x, y) in surface pixels with y = 0 at the top.
struct Frame {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    // Design-style addressing: y = 0 at the bottom.
    Rgba atBottomUp(int x, int y) const { return at(x, h - 1 - y); }
};

inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
        d(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << ","
                                         << want.a << ")";
}

// A headless engine with a GL renderer on an offscreen surface. With `design`
// false the design space equals the surface (one point per pixel).
class GlTest : public ::testing::Test {
protected:
    void startGl(int width, int height, bool design = false) {
        HeadlessRuntime::Options o;
        o.width = static_cast<float>(width);
        o.height = static_cast<float>(height);
        o.withDesignResolution = design;
        runtime_ = std::make_unique<HeadlessRuntime>(o);
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({pictures_.path()});
        GlView::Options vo;
        vo.width = width;
        vo.height = height;
        vo.headless = true;
        view_ = GlView::create(vo);
        if (!view_) GTEST_SKIP() << "no GLES2 context could be made (SDL offscreen driver with Mesa llvmpipe)";
        runtime_->setRenderer(&view_->renderer());
    }
    void TearDown() override {
        // Scenes and textures go while the context lives.
        runtime_.reset();
        view_.reset();
        if (!savedPaths_.empty()) FileUtils::instance().setSearchPaths(savedPaths_);
    }
    Frame frame() {
        Frame f;
        EXPECT_TRUE(view_->readFrame(f.px, f.w, f.h));
        return f;
    }
    std::string picture(const std::string& name, const Picture& p) {
        writePng(pictures_.file(name), p);
        return name;
    }

    TempDir pictures_;
    std::vector<std::string> savedPaths_;
    std::unique_ptr<HeadlessRuntime> runtime_;
    std::unique_ptr<GlView> view_;
};

}  // namespace sprout::testing
