#include "director/director.h"

#include <algorithm>

#include "base/log.h"
#include "base/trace.h"
#include "director/transition.h"
#include "render/renderer.h"
#include "scene/layer.h"

namespace sprout {

namespace {
std::string sceneName(const Scene* s) {
    if (!s) return "";
    if (!s->getName().empty()) return s->getName();
    return s->isTransition() ? "transition" : "scene";
}
}  // namespace

Director& Director::instance() {
    // Never destroyed: scenes still held at exit would otherwise outlive the
    // scheduler and action manager they call while being freed.
    static Director* d = new Director;
    return *d;
}

void Director::setFrameSize(float width, float height) {
    frame_ = Size(width, height);
    hasView_ = true;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    design_ = Size(width, height);
    hasDesign_ = true;
}

Size Director::getWinSize() const {
    if (hasDesign_) return design_;
    if (frame_.width > 0.f && frame_.height > 0.f) return frame_;
    return Size(1024.f, 768.f);
}

Vec2 Director::convertToGL(Vec2 p) const {
    const Size win = getWinSize();
    const Size frame = (frame_.width > 0.f && frame_.height > 0.f) ? frame_ : win;
    return Vec2(p.x * win.width / frame.width, win.height - p.y * win.height / frame.height);
}

Vec2 Director::convertToUI(Vec2 p) const {
    const Size win = getWinSize();
    const Size frame = (frame_.width > 0.f && frame_.height > 0.f) ? frame_ : win;
    return Vec2(p.x * frame.width / win.width, (win.height - p.y) * frame.height / win.height);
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

void Director::stopAnimation() {
    animating_ = false;
    // The platform may take the drawing context away while the loop stands.
    if (renderer_) renderer_->keepTargets();
}

void Director::startAnimation() {
    animating_ = true;
    zeroNextDelta_ = true;
}

void Director::mainLoop(double now) {
    if (!animating_) return;
    double dt = 0.0;
    if (zeroNextDelta_) {
        zeroNextDelta_ = false;
    } else {
        dt = std::clamp(now - lastTime_, 0.0, 0.25);
    }
    lastTime_ = now;
    stepFrame(static_cast<float>(dt));
}

void Director::runOnRenderThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Director::runPosted() {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        if (posted_.empty()) return;
        posted_.swap(running_posted_);
    }
    for (auto& fn : running_posted_) fn();
    running_posted_.clear();
}

void Director::swapScene() {
    if (!nextPending_) return;
    RefPtr<Scene> next = next_;
    next_.reset();
    nextPending_ = false;
    RefPtr<Scene> old = running_;
    touches_.cancelAll();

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
}

void Director::stepFrame(float dt) {
    runPosted();
    actions_.update(dt);
    scheduler_.update(dt);
    if (isInTransition()) {
        auto* tr = static_cast<TransitionScene*>(running_.get());
        tr->tick(dt);
        if (tr->isFinished() && !nextPending_) {
            RefPtr<Scene> keep = running_;
            RefPtr<Scene> in = tr->takeInScene();
            tr->endOutScene();
            tr->onExit();
            tr->cleanup();
            running_ = in;
            if (in) in->onEnterTransitionDidFinish();
            if (trace::active())
                trace::emit("scene", "entered", trace::Fields().add("name", sceneName(in.get())).str());
        }
    }
    for (auto& hook : hooks_) hook();
    touches_.dispatch(running_.get(), !isInTransition());
    swapScene();
    drawScene();
    ReleasePool::instance().drain();
    ++frames_;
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
    }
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
    frame_ = Size();
    design_ = Size();
    renderer_ = nullptr;
}

}  // namespace sprout
