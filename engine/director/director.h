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
#include <optional>
#include <string_view>
#include <vector>

#include "actions/action_manager.h"
#include "base/geometry.h"
#include "base/ref.h"
#include "director/scheduler.h"
#include "director/touch_dispatcher.h"

namespace sprout {

class Renderer;
class Scene;

// How the design space meets a surface of another shape. ExactFit stretches it
// over the whole surface, x and y independently. ShowAll draws it as large as
// it fits with its proportions kept, centred; the bands beside it show the
// running scene's side art, and touches that begin there reach nothing.
enum class ResolutionPolicy { ExactFit, ShowAll };
// The fit named as hosts and the command line name it: "show-all" or "exact".
std::optional<ResolutionPolicy> resolutionPolicyNamed(std::string_view name);

class Director {
public:
    static Director& instance();

    // ---- the view ----
    // The drawing surface's size in pixels; setting it gives the director a view.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }
    bool hasView() const { return hasView_; }
    // The design space and how it meets the surface. Also picks the picture
    // set: a surface at least 1.5 times the design size in both directions
    // gets the sharp pictures (content scale 2), any other the 1x ones.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The fit the host asked for at launch (ExactFit unless it asked); the
    // application passes it on to setDesignResolutionSize.
    void setHostFit(ResolutionPolicy policy) { hostFit_ = policy; }
    ResolutionPolicy getHostFit() const { return hostFit_; }
    // The window as the game sees it: the design size once one is set (under
    // both fits).
    Size getWinSize() const;
    // Where the design space is drawn: whole surface pixels, origin bottom left.
    // The whole surface under exact fit.
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Viewport getViewport() const;
    // The whole surface in design units: the design area (0, 0, win) plus the
    // bands beside it under show-all; the design area itself under exact fit.
    Rect getVisibleRect() const;
    // Surface pixels (origin top left) to design points (origin bottom left), and back.
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToUI(Vec2 glPoint) const;
    // True when a surface pixel (origin top left) lies on the design area,
    // not on the bands beside it.
    bool isInDesignArea(Vec2 viewPoint) const;
    // Pixels per point of the pictures loaded (1, or 2 for the sharp set).
    float getContentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(float scale);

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
    // The design area's scale per axis and its offset on the surface, in pixels.
    struct Fit {
        float sx = 1.f, sy = 1.f;
        float ox = 0.f, oy = 0.f;  // bottom left of the design area
    };
    Fit fit() const;
    Size frameOrWin() const;
    // Once a scene was left for good: the pictures only it used are freed,
    // before the next scene is drawn (so the two are never held together
    // without need) and again after the release pool drained.
    void afterSceneChange(bool frameDone);

    Size frame_;
    Size design_;
    bool hasView_ = false;
    bool hasDesign_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    ResolutionPolicy hostFit_ = ResolutionPolicy::ExactFit;
    float contentScale_ = 1.f;
    bool sceneLeft_ = false;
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
