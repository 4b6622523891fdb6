#include "director/director.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/audio_engine.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/engine.h"
#include "director/transition.h"
#include "render/renderer.h"
#include "render/texture_cache.h"
#include "scene/layer.h"

namespace sprout {

namespace {
std::string sceneName(const Scene* s) {
    if (!s) return "";
    if (!s->getName().empty()) return s->getName();
    return s->isTransition() ? "transition" : "scene";
}
}  // namespace

std::optional<ResolutionPolicy> resolutionPolicyNamed(std::string_view name) {
    if (name == "show-all") return ResolutionPolicy::ShowAll;
    if (name == "exact") return ResolutionPolicy::ExactFit;
    return std::nullopt;
}

Director& Director::instance() { return Engine::current().director(); }

void Director::setFrameSize(float width, float height) {
    frame_ = Size(width, height);
    hasView_ = true;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = Size(width, height);
    hasDesign_ = true;
    policy_ = policy;
    // The sharp set only where the 1x pictures would be magnified by half or
    // more in both directions.
    const bool dense = hasView_ && width > 0.f && height > 0.f && frame_.width >= 1.5f * width &&
                       frame_.height >= 1.5f * height;
    setContentScaleFactor(dense ? 2.f : 1.f);
}

void Director::setContentScaleFactor(float scale) {
    if (!(scale > 0.f) || !std::isfinite(scale)) {
        logEngine("content scale %f refused; it stays %g", static_cast<double>(scale), static_cast<double>(contentScale_));
        return;
    }
    contentScale_ = scale;
    TextureCache::instance().setContentScale(scale);
}

Size Director::getWinSize() const {
    if (hasDesign_) return design_;
    if (frame_.width > 0.f && frame_.height > 0.f) return frame_;
    return Size(1024.f, 768.f);
}

Size Director::frameOrWin() const {
    return (frame_.width > 0.f && frame_.height > 0.f) ? frame_ : getWinSize();
}

Director::Fit Director::fit() const {
    const Size win = getWinSize();
    const Size frame = frameOrWin();
    Fit f;
    if (policy_ != ResolutionPolicy::ShowAll || !hasDesign_) {
        f.sx = frame.width / win.width;
        f.sy = frame.height / win.height;
        return f;
    }
    // Whole pixels, so that the design area's edges fall on pixel edges and
    // the viewport, the touch mapping and the clip agree exactly.
    const float s = std::min(frame.width / win.width, frame.height / win.height);
    const float w = std::max(1.f, std::round(win.width * s));
    const float h = std::max(1.f, std::round(win.height * s));
    f.sx = w / win.width;
    f.sy = h / win.height;
    f.ox = std::floor((frame.width - w) / 2.f);
    f.oy = std::floor((frame.height - h) / 2.f);
    return f;
}

Director::Viewport Director::getViewport() const {
    const Size win = getWinSize();
    const Fit f = fit();
    Viewport v;
    v.x = static_cast<int>(f.ox);
    v.y = static_cast<int>(f.oy);
    v.width = static_cast<int>(std::lround(win.width * f.sx));
    v.height = static_cast<int>(std::lround(win.height * f.sy));
    return v;
}

Rect Director::getVisibleRect() const {
    const Size frame = frameOrWin();
    const Fit f = fit();
    return Rect(-f.ox / f.sx, -f.oy / f.sy, frame.width / f.sx, frame.height / f.sy);
}

Vec2 Director::convertToGL(Vec2 p) const {
    const Size frame = frameOrWin();
    const Fit f = fit();
    return Vec2((p.x - f.ox) / f.sx, (frame.height - p.y - f.oy) / f.sy);
}

Vec2 Director::convertToUI(Vec2 p) const {
    const Size frame = frameOrWin();
    const Fit f = fit();
    return Vec2(p.x * f.sx + f.ox, frame.height - (p.y * f.sy + f.oy));
}

bool Director::designAreaContains(Vec2 d) const {
    if (policy_ != ResolutionPolicy::ShowAll) return true;
    const Size win = getWinSize();
    return d.x >= 0.f && d.x <= win.width && d.y >= 0.f && d.y <= win.height;
}

void Director::afterSceneChange(bool frameDone) {
    if (!sceneLeft_) return;
    TextureCache::instance().removeUnusedTextures();
    if (frameDone) sceneLeft_ = false;
}

bool Director::isInTransition() const { return running_ && running_->isTransition(); }

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logEngine("replaceScene: no scene (the screen could not be built); staying");
        return;
    }
    next_ = scene;
    nextPending_ = true;
}

void Director::setRenderer(Renderer* renderer, std::function<void()> present) {
    renderer_ = renderer;
    present_ = std::move(present);
}

void Director::stopAnimation() {
    animating_ = false;
    touches_.setHolding(true);
    // The platform may take the drawing context away while the loop stands.
    if (renderer_) renderer_->keepTargets();
}

void Director::startAnimation() {
    animating_ = true;
    zeroNextDelta_ = true;
    touches_.setHolding(false);
}

void Director::mainLoop(double now) {
    if (!animating_) {
        runPosted();
        if (!animating_) return;
    }
    double dt = 0.0;
    if (zeroNextDelta_) {
        zeroNextDelta_ = false;
    } else {
        dt = std::clamp(now - lastTime_, 0.0, 0.25);
    }
    lastTime_ = now;
    stepFrame(static_cast<float>(dt));
}

void Director::runOnRenderThread(std::function<void()> fn, Work kind) {
    if (!fn) return;
    bool firstDrop = false;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(Posted{nextSeq_++, kind, std::move(fn)});
        if (kind == Work::Host && ++hostQueued_ > kMaxQueuedHostWork) {
            auto oldest = std::find_if(posted_.begin(), posted_.end(), [](const Posted& p) { return p.kind == Work::Host; });
            posted_.erase(oldest);
            --hostQueued_;
            firstDrop = !overflowing_;
            overflowing_ = true;
        }
    }
    if (firstDrop)
        logEngine("director: more than %zu host calls wait for a frame; the oldest are dropped", kMaxQueuedHostWork);
}

std::size_t Director::queuedHostWork() {
    std::lock_guard<std::mutex> lock(postedMutex_);
    return hostQueued_;
}

// Runs what was queued before this call, one item at a time and in order (an
// item may queue more, which waits for the next frame). While the loop stands
// host work stays queued and only lifecycle work runs; once a queued resume
// restarts the loop, the host work queued before it runs too.
void Director::runPosted() {
    std::uint64_t end;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        if (posted_.empty()) return;
        end = nextSeq_;
    }
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(postedMutex_);
            auto it = posted_.begin();
            if (!animating_)
                it = std::find_if(posted_.begin(), posted_.end(), [](const Posted& p) { return p.kind == Work::Lifecycle; });
            if (it == posted_.end() || it->seq >= end) return;
            fn = std::move(it->fn);
            if (it->kind == Work::Host && --hostQueued_ == 0) overflowing_ = false;
            posted_.erase(it);
        }
        fn();
    }
}

bool Director::prepareFor(Scene* scene) {
    // By a fixed clock a new scene shows when it always did, its pictures
    // waited for then (so the frames never depend on thread timing).
    if (waitForPictures_ || !renderer_ || renderer_->isNull() || !scene) return false;
    if (preparedFor_.get() != scene) {
        renderer_->forgetPrepared();
        preparedFor_ = scene;
        TextureProbe probe;
        scene->visit(probe, DrawState{});
        for (Texture2D* t : probe.textures()) renderer_->prepare(t);
    }
    return true;
}

void Director::forgetPrepared() {
    if (renderer_) renderer_->forgetPrepared();
    preparedFor_.reset();
}

void Director::swapScene() {
    if (!nextPending_) return;
    // An immediate change waits, the old scene still shown, for the new
    // scene's pictures; a transition starts at once and waits itself.
    holding_ = running_ && !next_->isTransition() && prepareFor(next_.get()) &&
               !renderer_->uploadPrepared(Renderer::kUploadBytesPerFrame);
    if (holding_) return;
    RefPtr<Scene> next = next_;
    next_.reset();
    nextPending_ = false;
    RefPtr<Scene> old = running_;
    touches_.cancelAll();
    sceneLeft_ = true;

    if (trace::active())
        trace::emit("scene", "replace",
                    trace::Fields().add("from", sceneName(old.get())).add("to", sceneName(next.get())).str());

    if (next->isTransition()) {
        auto* tr = static_cast<TransitionScene*>(next.get());
        if (old && old->isTransition()) {
            // A new change while one is under way: the old one ends at once.
            old->onExit();
            old->cleanup();
            old.reset();
        }
        tr->begin(old.get());
        running_ = next;
        tr->onEnter();
        if (trace::active() && tr->getInScene())
            trace::emit("scene", "transition",
                        trace::Fields().add("to", sceneName(tr->getInScene())).add("duration", tr->getDuration()).str());
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
    }
    running_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
    forgetPrepared();
}

void Director::tickTransition(float dt) {
    if (!isInTransition()) return;
    auto* tr = static_cast<TransitionScene*>(running_.get());
    // Nothing goes up before the incoming scene would show: until then only
    // the old scene's pictures are held (a fade frees them at its middle).
    bool inReady = true;
    if (prepareFor(tr->getInScene()))
        inReady = renderer_->uploadPrepared(!tr->hasReachedInScene()     ? 0
                                            : tr->showsOutSceneWhileWaiting() ? Renderer::kUploadBytesPerFrame
                                                                              : Renderer::kUploadBytesPerBlackFrame);
    tr->tick(dt, inReady);
    if (!tr->isFinished() || nextPending_) return;
    RefPtr<Scene> keep = running_;
    RefPtr<Scene> in = tr->takeInScene();
    tr->endOutScene();
    tr->onExit();
    tr->cleanup();
    running_ = in;
    sceneLeft_ = true;
    forgetPrepared();
    if (in) in->onEnterTransitionDidFinish();
    if (trace::active()) trace::emit("scene", "entered", trace::Fields().add("name", sceneName(in.get())).str());
}

void Director::stepFrame(float dt) {
    const auto start = std::chrono::steady_clock::now();
    runPosted();
    if (!animating_) return;  // stopped, or a queued pause just stopped it
    // While a change waits for its pictures the old scene stands still.
    if (!holding_) {
        actions_.update(dt);
        scheduler_.update(dt);
        tickTransition(dt);
    }
    AudioEngine::instance().update();
    for (auto& hook : hooks_) hook();
    touches_.dispatch(running_.get(), !isInTransition() && !holding_);
    swapScene();
    afterSceneChange(false);
    drawScene();
    submitFrame();
    ReleasePool::instance().drain();
    afterSceneChange(true);
    ++frames_;
    // The sound thread's launch work (the device, FFmpeg's libraries, the
    // first decodes) starts once the first frame is out and the renderer has
    // had its draw variants built: a software driver's shader compile waits
    // for the dynamic loader, which loading FFmpeg holds for tens of
    // milliseconds. A call that needs a sound sooner lets it go itself, and
    // the engine does after a second's frames.
    if (!renderer_ || !renderer_->buildingVariantsAhead()) AudioEngine::instance().letHeldWorkGo();
    lastFrameSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Director::submitFrame() {
    if (renderer_) renderer_->submit();
    if (present_) present_();
}

void Director::drawScene() {
    if (!renderer_ || !running_) return;
    renderer_->beginFrame();
    running_->visit(*renderer_, DrawState{});
    renderer_->endFrame();
}

void Director::reset() {
    touches_.reset();
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
        hostQueued_ = 0;
        overflowing_ = false;
    }
    forgetPrepared();
    holding_ = false;
    RefPtr<Scene> old = running_;
    running_.reset();
    next_.reset();
    nextPending_ = false;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    old.reset();
    // Draining may release objects that autorelease others; repeat until quiet.
    for (int i = 0; i < 8 && ReleasePool::instance().size() > 0; ++i) ReleasePool::instance().drain();
    actions_.clear();
    scheduler_.clear();
    for (int i = 0; i < 8 && ReleasePool::instance().size() > 0; ++i) ReleasePool::instance().drain();
    hooks_.clear();
    frames_ = 0;
    animating_ = true;
    zeroNextDelta_ = true;
    interval_ = 1.0 / 60.0;
    depthTest_ = false;
    hasView_ = false;
    hasDesign_ = false;
    policy_ = ResolutionPolicy::ExactFit;
    hostFit_ = ResolutionPolicy::ExactFit;
    contentScale_ = 1.f;
    TextureCache::instance().setContentScale(1.f);
    sceneLeft_ = false;
    frame_ = Size();
    design_ = Size();
    renderer_ = nullptr;
    present_ = nullptr;
}

}  // namespace sprout
