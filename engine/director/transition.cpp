#include "director/transition.h"

#include <algorithm>

#include "director/director.h"
#include "render/renderer.h"

namespace sprout {

TransitionScene::TransitionScene(float duration, Scene* in)
    : in_(in), duration_(duration > 0.f ? duration : 0.f) {
    setContentSize(Director::instance().getWinSize());
}

float TransitionScene::progress() const {
    if (duration_ <= 0.f) return 1.f;
    return std::clamp(static_cast<float>(elapsed_ / duration_), 0.f, 1.f);
}

namespace {
void stopTimers(Node* node) {
    node->unscheduleAllSelectors();
    for (Node* child : node->getChildren()) stopTimers(child);
}
}  // namespace

void TransitionScene::begin(Scene* outgoing) {
    out_ = outgoing;
    // The scene being replaced has been left: it is only drawn until the
    // transition ends. Its timers stop now, so that none of its callbacks acts
    // (or asks for yet another scene) while it fades; its actions keep it moving.
    if (out_) stopTimers(out_.get());
}

void TransitionScene::tick(float dt, bool inReady) {
    const double gate = static_cast<double>(inSceneShowsFrom()) * duration_;
    waiting_ = !inReady && in_ && elapsed_ + dt >= gate;
    elapsed_ = waiting_ ? std::max(elapsed_, gate) : elapsed_ + dt;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (in_ && !in_->isRunning()) in_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_) {
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
        out_.reset();
    }
    if (in_) {
        if (in_->isRunning()) in_->onExit();
        in_->cleanup();
        in_.reset();
    }
}

RefPtr<Scene> TransitionScene::takeInScene() {
    RefPtr<Scene> s = in_;
    in_.reset();
    return s;
}

void TransitionScene::endOutScene() {
    if (!out_) return;
    if (out_->isRunning()) out_->onExit();
    out_->cleanup();
    out_.reset();
}

namespace {
// What a transition covers: the whole surface (the design area and, under
// show-all, the bands beside it), so the side art changes with the scene.
Rect coveredRect(const Renderer& r, Size win) {
    const Rect v = r.visibleRect();
    return v.isEmpty() ? Rect(0.f, 0.f, win.width, win.height) : v;
}

void drawBlack(Renderer& r, Size win, std::uint8_t alpha) {
    if (alpha == 0) return;
    const Rect a = coveredRect(r, win);
    const Color4B c{0, 0, 0, alpha};
    Quad q;
    q.bl = {a.minX(), a.minY(), 0.f, 1.f, c};
    q.br = {a.maxX(), a.minY(), 1.f, 1.f, c};
    q.tl = {a.minX(), a.maxY(), 0.f, 0.f, c};
    q.tr = {a.maxX(), a.maxY(), 1.f, 0.f, c};
    r.beginSideArt();
    r.drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
    r.endSideArt();
}
}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* in) {
    if (!in) return nullptr;
    auto* t = new TransitionFade(duration, in);
    t->autorelease();
    return t;
}

void TransitionFade::visit(Renderer& renderer, const DrawState& parent) {
    const float t = progress();
    const Size win = Director::instance().getWinSize();
    if (t < 0.5f && !waiting_) {
        if (out_) out_->visit(renderer, parent);
        drawBlack(renderer, win, static_cast<std::uint8_t>(std::clamp(t * 2.f, 0.f, 1.f) * 255.f + 0.5f));
        return;
    }
    // The old scene is not drawn again: its pictures go now, before the
    // new one's come in, rather than when the old scene goes.
    if (!outReleased_) renderer.releasePicturesNotDrawnThisFrame();
    outReleased_ = true;
    if (waiting_) {
        // Black at the middle until the new scene's pictures are in.
        drawBlack(renderer, win, 255);
        return;
    }
    if (in_) in_->visit(renderer, parent);
    drawBlack(renderer, win, static_cast<std::uint8_t>(std::clamp((1.f - t) * 2.f, 0.f, 1.f) * 255.f + 0.5f));
}

TransitionProgressInOut* TransitionProgressInOut::create(float duration, Scene* in) {
    if (!in) return nullptr;
    auto* t = new TransitionProgressInOut(duration, in);
    t->autorelease();
    return t;
}

Rect TransitionProgressInOut::revealRect(Size win, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float w = win.width * t, h = win.height * t;
    return Rect((win.width - w) / 2.f, (win.height - h) / 2.f, w, h);
}

void TransitionProgressInOut::visit(Renderer& renderer, const DrawState& parent) {
    const Size win = Director::instance().getWinSize();
    if (out_) out_->visit(renderer, parent);
    // Grows over the whole surface; under exact fit that is the design area.
    const Rect cover = coveredRect(renderer, win);
    Rect r = revealRect(cover.size, progress());
    r.origin = r.origin + cover.origin;
    if (in_ && !r.isEmpty() && !waiting_) {
        renderer.pushClip(r);
        in_->visit(renderer, parent);
        renderer.popClip();
    }
}

}  // namespace sprout
