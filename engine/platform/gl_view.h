#pragma once
// The drawing surface with its GLES2 context and the renderer that draws into
// it: an SDL2 window (OpenGL ES 2.0 context profile), or the same without a
// display through SDL's offscreen video driver. The design space is stretched
// over the whole surface (exact fit); a resize only changes the frame size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/gl_renderer.h"

struct SDL_Window;

namespace sprout {

class GlView {
public:
    struct Options {
        int width = 1024;    // surface pixels
        int height = 768;
        bool headless = false;  // no display: SDL's offscreen driver
        bool resizable = true;
        std::string title = "Dentist";
    };

    // Null (with a log line saying why) when no GL context can be made.
    static std::unique_ptr<GlView> create(const Options& options);
    // Starts loading the GL driver (Mesa's, with its LLVM, some 40 ms) on a
    // thread of its own, so that it loads while the caller does other start-up
    // work; create() waits for it. SDL's video for a view of that kind starts
    // meanwhile on the calling thread, and the view takes it over. Nothing when
    // called again. The caller sets no environment variable until create()
    // (the driver reads them as it loads); `headless` says whether the view
    // will be headless.
    static void startLoadingDriver(bool headless);
    // Blocks until that loading is over and gives back what was started of
    // SDL for a view not opened (a caller that ends without opening a view
    // must call it; create() waits by itself).
    static void waitForDriver();
    ~GlView();
    GlView(const GlView&) = delete;
    GlView& operator=(const GlView&) = delete;

    GLRenderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    bool isHeadless() const { return headless_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    // Gives the director this view: its frame size, the renderer and the
    // present step (the director presents every frame it draws).
    void attachToDirector();
    // Reads the surface size again (after a resize) and tells the renderer
    // and the director.
    void resized();
    // Shows the frame just drawn.
    void present();

    // The surface as last drawn, rows top to bottom, RGBA8.
    bool readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Draws the running scene once more (time stands still) and saves it as an
    // opaque PNG at `path`, atomically. False (logged) on failure.
    bool captureFrame(const std::string& path);

    // Throws the GL context away and makes a new one, as a lost context does
    // on a phone: the renderer forgets every GL name and rebuilds.
    bool recreateContext();

private:
    GlView() = default;
    bool makeContext();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GLRenderer> renderer_;
    bool headless_ = false;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace sprout
