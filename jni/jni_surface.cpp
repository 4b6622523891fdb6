/*
 * Chooses what the game draws to and gives the Director a matching renderer and frame size.
 * Surface::create uses the current GL context on Android; elsewhere an environment variable
 * selects no drawing, the current context or an offscreen view. When GL cannot be had it falls
 * back to NullSurface, so the caller gets a surface on each path. NullSurface and
 * CurrentContextSurface own their renderer and hand the Director a bare pointer, so they must live
 * as long as the Director uses it.
 */
#include "jni_surface.h"

#include <cstdlib>
#include <string_view>

#include "base/log.h"
#include "director/director.h"
#include "render/gl_renderer.h"
#include "render/renderer.h"
#ifndef __ANDROID__
#include "platform/gl_view.h"
#endif

using namespace sprout;

namespace jni {

namespace {

void setFrame(int width, int height) {
    Director::instance().setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

class NullSurface : public Surface {
public:
    NullSurface(int width, int height) {
        setFrame(width, height);
        Director::instance().setRenderer(&renderer_);
    }
    // There is no context to bring back, so only the frame size changes.
    void restore(int width, int height) override { setFrame(width, height); }
    const char* kind() const override { return "none"; }

private:
    NullRenderer renderer_;
};

// The host's own context, current on the calling thread.
class CurrentContextSurface : public Surface {
public:
    CurrentContextSurface(std::unique_ptr<GLRenderer> renderer, int width, int height) : renderer_(std::move(renderer)) {
        apply(width, height);
        Director::instance().setRenderer(renderer_.get());
    }
    // The renderer object survives the loss of its context, so the Director's pointer stays valid
    // and is not set again. The size is applied last, once the context is restored.
    void restore(int width, int height) override {
        renderer_->contextLost();
        renderer_->contextRestored();
        apply(width, height);
    }
    const char* kind() const override { return "current"; }

private:
    void apply(int width, int height) {
        renderer_->setSurface(width, height);
        setFrame(width, height);
    }
    std::unique_ptr<GLRenderer> renderer_;
};

#ifndef __ANDROID__
class OffscreenSurface : public Surface {
public:
    // The parameter is empty after the move, so the body has to use the member.
    explicit OffscreenSurface(std::unique_ptr<GlView> view) : view_(std::move(view)) { view_->attachToDirector(); }
    void restore(int width, int height) override {
        if (width != view_->pixelWidth() || height != view_->pixelHeight())
            logEngine("jni: the offscreen surface keeps its %d x %d pixels (asked for %d x %d)", view_->pixelWidth(),
                      view_->pixelHeight(), width, height);
        if (!view_->recreateContext()) logEngine("jni: the offscreen GL context could not be made again");
        view_->attachToDirector();
    }
    const char* kind() const override { return "offscreen"; }

private:
    std::unique_ptr<GlView> view_;
};
#endif

// Must run on the thread that owns the context, because the new renderer's ok() decides between
// drawing and NullSurface.
std::unique_ptr<Surface> currentContext(int width, int height) {
    auto renderer = std::make_unique<GLRenderer>();
    if (!renderer->ok()) {
        logEngine("jni: no usable GL context on the rendering thread; nothing will be drawn");
        return std::make_unique<NullSurface>(width, height);
    }
    return std::make_unique<CurrentContextSurface>(std::move(renderer), width, height);
}

}  // namespace

std::unique_ptr<Surface> Surface::create(int width, int height) {
#ifdef __ANDROID__
    return currentContext(width, height);
#else
    const char* choice = std::getenv("SPROUT_JNI_SURFACE");
    // An unset variable and an empty one both mean offscreen.
    const std::string_view kind = choice && *choice ? choice : "offscreen";
    if (kind == "none") return std::make_unique<NullSurface>(width, height);
    if (kind == "current") return currentContext(width, height);
    // choice cannot be null here, since a null one has already become "offscreen". An unknown name
    // goes on to the offscreen path below.
    if (kind != "offscreen") logEngine("jni: unknown SPROUT_JNI_SURFACE \"%s\"; using offscreen", choice);
    GlView::Options options;
    options.width = width;
    options.height = height;
    options.headless = true;
    options.resizable = false;
    if (auto view = GlView::create(options)) return std::make_unique<OffscreenSurface>(std::move(view));
    logEngine("jni: no offscreen GL context; nothing will be drawn");
    return std::make_unique<NullSurface>(width, height);
#endif
}

}  // namespace jni
