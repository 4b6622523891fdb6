/*
 * Makes the WebGL context and renderer for the page's canvas and keeps the canvas buffer, the
 * renderer's surface and the director's frame size in step. create() makes the context current
 * before building the renderer, whose constructor already calls GL, and then sizes both with
 * fit(). The director learns the size from attachToDirector(), and from later fit() calls while
 * this renderer is the one it uses.
 */
#include "platform/web/web_view.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES2/gl2.h>

#include "base/log.h"
#include "director/director.h"
#include "platform/frame_capture.h"

namespace sprout {

namespace {

// Sizes the canvas to the whole window and its drawing buffer at the device's
// pixel ratio (the director fits the picture into it). Writes the buffer's size.
EM_JS(void, fitCanvas, (int* width, int* height), {
    var c = document.querySelector('#canvas');
    var w = Math.max(1, window.innerWidth), h = Math.max(1, window.innerHeight);
    c.style.width = w + 'px';
    c.style.height = h + 'px';
    var dpr = window.devicePixelRatio || 1;
    c.width = Math.max(1, Math.round(w * dpr));
    c.height = Math.max(1, Math.round(h * dpr));
    HEAP32[width >> 2] = c.width;
    HEAP32[height >> 2] = c.height;
});

// Page coordinates to canvas pixels.
EM_JS(void, canvasPoint, (double x, double y, float* out), {
    var c = document.querySelector('#canvas');
    var r = c.getBoundingClientRect();
    HEAPF32[out >> 2] = r.width > 0 ? (x - r.left) * c.width / r.width : 0;
    HEAPF32[(out >> 2) + 1] = r.height > 0 ? (y - r.top) * c.height / r.height : 0;
});

}  // namespace

std::unique_ptr<WebView> WebView::create() {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.alpha = EM_FALSE;
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.premultipliedAlpha = EM_FALSE;
    // The browser may discard the buffer once it has shown it, so a capture cannot count on the
    // last frame still being there.
    a.preserveDrawingBuffer = EM_FALSE;
    a.majorVersion = 1;
    a.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &a);
    if (ctx <= 0) {
        logEngine("no WebGL context (%d)", static_cast<int>(ctx));
        return nullptr;
    }
    std::unique_ptr<WebView> v(new WebView);
    // Stored before the renderer is tried, so that the early return below destroys the context
    // through the destructor.
    v->context_ = static_cast<int>(ctx);
    emscripten_webgl_make_context_current(ctx);
    v->renderer_ = std::make_unique<GLRenderer>();
    if (!v->renderer_->ok()) {
        logEngine("GL renderer could not start");
        return nullptr;
    }
    v->fit();
    logEngine("GL view %dx%d (webgl): %s", v->width_, v->height_,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return v;
}

WebView::~WebView() {
    Director& d = Director::instance();
    // The director holds a plain pointer, so it must let go of this renderer before it is deleted;
    // another renderer set meanwhile stays.
    if (renderer_ && d.getRenderer() == renderer_.get()) d.setRenderer(nullptr);
    // Goes before the context, because the renderer's destructor still deletes GL objects in it.
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebView::attachToDirector() {
    Director& d = Director::instance();
    d.setFrameSize(static_cast<float>(width_), static_cast<float>(height_));
    d.setRenderer(renderer_.get());
}

void WebView::fit() {
    int w = 1, h = 1;
    fitCanvas(&w, &h);
    width_ = w;
    height_ = h;
    if (renderer_) renderer_->setSurface(width_, height_, 0);
    Director& d = Director::instance();
    if (d.hasView() && d.getRenderer() == renderer_.get())
        d.setFrameSize(static_cast<float>(width_), static_cast<float>(height_));
}

// Scales by buffer pixels per page pixel: on a canvas 800 wide at left 0 with a buffer of 1600, x
// = 100 gives 100 * 1600 / 800 = 200. A side of no length gives 0.
Vec2 WebView::toSurface(double clientX, double clientY) const {
    float p[2] = {0.f, 0.f};
    canvasPoint(clientX, clientY, p);
    return Vec2(p[0], p[1]);
}

bool WebView::captureFrame(const std::string& path) { return sprout::captureFrame(*renderer_, path); }

}  // namespace sprout
