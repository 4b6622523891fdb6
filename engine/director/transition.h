#pragma once
// Scenes that show the change from one scene to the next. While a transition
// runs, both scenes are alive and animate; no input is dispatched. When it ends
// the new scene becomes the running one and the old one exits and is cleaned up.

#include "scene/layer.h"

namespace sprout {

class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    float getDuration() const { return duration_; }
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    // Progress 0..1.
    float progress() const;
    bool isFinished() const { return !waiting_ && elapsed_ >= duration_; }

    // ---- driven by the director ----
    void begin(Scene* outgoing);   // the scene that was running (may be null)
    // `inReady`: the incoming scene's pictures are on the GPU. Until they
    // are, time stops where the incoming scene would first show.
    void tick(float dt, bool inReady = true);
    // True once it has reached the progress where the incoming scene first
    // shows (and a frame of it was drawn).
    bool hasReachedInScene() const { return elapsed_ >= static_cast<double>(inSceneShowsFrom()) * duration_; }
    // Whether the old scene is still drawn while it waits there.
    virtual bool showsOutSceneWhileWaiting() const { return true; }
    // True while it waits there.
    bool isWaitingForInScene() const { return waiting_; }
    // Hands the incoming scene over (the director makes it the running one).
    RefPtr<Scene> takeInScene();
    void endOutScene();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene(float duration, Scene* in);
    // The progress from which the incoming scene is drawn.
    virtual float inSceneShowsFrom() const { return 0.f; }
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_;
    double elapsed_ = 0.0;
    bool waiting_ = false;
};

// Through black: the old scene darkens during the first half, the new one
// brightens from black during the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* in);
    void visit(Renderer& renderer, const DrawState& parent) override;

    bool showsOutSceneWhileWaiting() const override { return false; }

protected:
    float inSceneShowsFrom() const override { return 0.5f; }

private:
    using TransitionScene::TransitionScene;
    bool outReleased_ = false;
};

// The new scene is revealed by a rectangle growing from the centre.
class TransitionProgressInOut : public TransitionScene {
public:
    static TransitionProgressInOut* create(float duration, Scene* in);
    void visit(Renderer& renderer, const DrawState& parent) override;
    // The part of the window the new scene shows at progress t (design space).
    static Rect revealRect(Size win, float t);

private:
    using TransitionScene::TransitionScene;
};

}  // namespace sprout
