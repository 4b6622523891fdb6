#pragma once
// The page's canvas with its WebGL (OpenGL ES 2.0) context and the renderer
// that draws into it. The canvas fills the window at the device's pixel ratio
// (the director's fit keeps the picture's proportions inside it); fit()
// follows a resize. Input arrives in page coordinates; toSurface() makes them canvas
// pixels, origin top left, as the director wants them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "render/gl_renderer.h"

namespace sprout {

class WebView {
public:
    static constexpr const char* kCanvas = "#canvas";

    // Null (with a log line saying why) when the page gives no WebGL context.
    static std::unique_ptr<WebView> create();
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    GLRenderer& renderer() { return *renderer_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    void attachToDirector();
    // Sizes the canvas to the window again and tells the renderer and the director.
    void fit();
    Vec2 toSurface(double clientX, double clientY) const;
    // Draws the running scene once more and saves it as an opaque PNG at `path`.
    bool captureFrame(const std::string& path);

private:
    WebView() = default;

    int context_ = 0;
    std::unique_ptr<GLRenderer> renderer_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace sprout
