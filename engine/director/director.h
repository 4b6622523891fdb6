#pragma once
// The director runs one scene at a time and drives the frame:
//   1. work posted from other threads (host callbacks, host messages),
//   2. actions, then scheduled callbacks, then the running transition,
//   3. touch and key events that arrived since the last frame,
//   4. the scene change a replace asked for,
//   5. drawing,
//   6. the release pool drains.
// A replace takes effect at step 4, so the rest of the handler that asked for it
// still runs on the old scene. The replaced scene exits, every action and
// callback of its nodes stops, and it is released.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "actions/action_manager.h"
#include "base/geometry.h"
#include "base/ref.h"
#include "director/scheduler.h"
#include "director/touch_dispatcher.h"

namespace sprout {

class Renderer;
class Scene;

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    static Director& instance();

    // ---- the view ----
    // The drawing surface's size in pixels; setting it gives the director a view.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }
    bool hasView() const { return hasView_; }
    // The design space stretched over the whole surface, x and y independently.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The window as the game sees it: the design size once one is set.
    Size getWinSize() const;
    // Surface pixels (origin top left) to design points (origin bottom left), and back.
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToUI(Vec2 glPoint) const;

    // ---- scenes ----
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // True while a transition scene is running (no input is dispatched then).
    bool isInTransition() const;

    // ---- the frame loop ----
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // One frame with dt measured by the clock (nothing while stopped). The first
    // frame after startAnimation() gets dt 0, never the time spent stopped.
    void mainLoop(double nowSeconds);
    // One frame with the given dt (headless and tests).
    void stepFrame(float dt);
    std::uint64_t getFrameCount() const { return frames_; }

    // ---- services ----
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // Runs `fn` on the rendering thread at the start of the next frame. Safe
    // to call from any thread.
    void runOnRenderThread(std::function<void()> fn);
    // Extra work after the scheduler in every frame (the audio engine's upkeep).
    void addFrameHook(std::function<void()> fn) { hooks_.push_back(std::move(fn)); }

    // Draws the running scene through the renderer without advancing time.
    void drawScene();
    // Ends every scene and clears every queue, action and callback: the state of
    // a fresh process (process end and tests).
    void reset();

private:
    Director() = default;
    void swapScene();
    void runPosted();

    Size frame_;
    Size design_;
    bool hasView_ = false;
    bool hasDesign_ = false;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool nextPending_ = false;
    double interval_ = 1.0 / 60.0;
    bool depthTest_ = false;
    bool animating_ = true;
    bool zeroNextDelta_ = true;
    double lastTime_ = 0.0;
    std::uint64_t frames_ = 0;

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    Renderer* renderer_ = nullptr;
    std::vector<std::function<void()>> hooks_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> running_posted_;
};

}  // namespace sprout
