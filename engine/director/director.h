#pragma once
// The director runs one scene at a time and owns the frame. stepFrame() does
// every per-frame duty, in this order, on every platform:
//   1. work queued for the rendering thread (host callbacks, host messages,
//      lifecycle calls made on other threads),
//   2. actions, then scheduled callbacks, then the running transition,
//   3. the audio engine's upkeep (finished effects give their voices back),
//   4. touch and key events that arrived since the last frame,
//   5. the scene change a replace asked for,
//   6. drawing,
//   7. submitting the frame: the renderer hands its commands to the driver and
//      the platform presents (so a driver drawing offscreen can free them),
//   8. the release pool drains.
// A platform supplies only the clock (mainLoop or a fixed dt), the input (the
// touch dispatcher, runOnRenderThread) and the surface (setRenderer).
// A replace takes effect at step 5, so the rest of the handler that asked for it
// still runs on the old scene (by the real clock with GL, once the new scene's
// pictures are on the GPU: see replaceScene; steps 2 and 4 are left out while it
// waits). The replaced scene exits, every action and callback of its nodes
// stops, and it is released.

#include <cstddef>
#include <cstdint>
#include <deque>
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
    // True when a surface pixel (origin top left), or a design point, lies on
    // the design area, not on the bands beside it (always under exact fit).
    bool isInDesignArea(Vec2 viewPoint) const { return designAreaContains(convertToGL(viewPoint)); }
    bool designAreaContains(Vec2 designPoint) const;
    // Pixels per point of the pictures loaded (1, or 2 for the sharp set).
    float getContentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(float scale);

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // By the real clock the new scene shows once the pictures its first
    // frame draws are on the GPU: they are decoded off the frame thread and
    // uploaded a slice a frame meanwhile. Until then the running scene stays
    // on the screen, held still (no actions, timers or input). A transition
    // uploads them once it reaches the point where the new scene first shows
    // (a fade's black middle, after the old scene's pictures went; a reveal's
    // start) and waits there until they are in. Without GL, by a fixed clock
    // and for the first scene the change comes at once.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // True while a transition scene is running (no input is dispatched then).
    bool isInTransition() const;

    // ---- the frame loop ----
    // Fixed clock (the default; headless runs and tests): a new scene shows
    // in the frame it always did, its pictures decoded and uploaded then if
    // they are not yet, so the frames never depend on thread timing. Real
    // clock (false): a change waits for its pictures as replaceScene says.
    void setWaitForPictures(bool wait) { waitForPictures_ = wait; }
    bool waitsForPictures() const { return waitForPictures_; }
    // True while a change waits for the new scene's pictures.
    bool isHoldingForPictures() const { return holding_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // One frame with dt measured by the clock. While stopped only queued
    // lifecycle work runs (a resume queued from another thread restarts the
    // loop, and that frame then runs). The first frame after startAnimation()
    // gets dt 0, never the time spent stopped.
    void mainLoop(double nowSeconds);
    // One frame with the given dt (fixed-clock platforms and tests). While
    // stopped only queued lifecycle work runs; no frame is drawn.
    void stepFrame(float dt);
    std::uint64_t getFrameCount() const { return frames_; }
    // Wall-clock time the last frame's work took (every duty above, the
    // submit and the present included), in seconds.
    double lastFrameSeconds() const { return lastFrameSeconds_; }

    // ---- services ----
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }
    // The surface: the renderer that draws the frames and how the platform
    // shows a finished one (a buffer swap; none where the host swaps itself).
    void setRenderer(Renderer* renderer, std::function<void()> present = nullptr);
    Renderer* getRenderer() const { return renderer_; }

    // What runOnRenderThread queues. Tasks (the engine's own) and host work
    // (the host's callbacks and messages) wait while the frame loop stands;
    // lifecycle work (pause, resume) runs at the next frame call even then.
    enum class Work { Task, Host, Lifecycle };
    // At most this much host work waits; beyond it the oldest host work is
    // dropped (one log line per overflow), so a flood from the host while the
    // game is paused cannot make the first frame after it slow.
    static constexpr std::size_t kMaxQueuedHostWork = 64;
    // Runs `fn` on the rendering thread at the start of the next frame, in
    // the order queued. Safe to call from any thread.
    void runOnRenderThread(std::function<void()> fn, Work kind = Work::Task);
    // Host work waiting for a frame.
    std::size_t queuedHostWork();
    // Extra work after the audio upkeep in every frame (tests' checks).
    void addFrameHook(std::function<void()> fn) { hooks_.push_back(std::move(fn)); }

    // Draws the running scene through the renderer without advancing time.
    void drawScene();
    // Ends every scene and clears every queue, action and callback: the state of
    // a fresh process (the end of a session, process end and tests).
    void reset();

private:
    friend class Engine;  // the only maker
    Director() = default;
    void swapScene();
    void runPosted();
    void tickTransition(float dt);
    void submitFrame();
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
    // Lists the pictures `scene` draws first for upload (once per scene);
    // false when nothing is uploaded ahead (a fixed clock, no GL).
    bool prepareFor(Scene* scene);
    void forgetPrepared();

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
    RefPtr<Scene> preparedFor_;  // the scene whose pictures are being uploaded
    bool holding_ = false;
    bool waitForPictures_ = true;
    double interval_ = 1.0 / 60.0;
    bool depthTest_ = false;
    bool animating_ = true;
    bool zeroNextDelta_ = true;
    double lastTime_ = 0.0;
    std::uint64_t frames_ = 0;
    double lastFrameSeconds_ = 0.0;

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    Renderer* renderer_ = nullptr;
    std::function<void()> present_;
    std::vector<std::function<void()>> hooks_;

    struct Posted {
        std::uint64_t seq;
        Work kind;
        std::function<void()> fn;
    };
    std::mutex postedMutex_;
    std::deque<Posted> posted_;
    std::uint64_t nextSeq_ = 0;
    std::size_t hostQueued_ = 0;
    bool overflowing_ = false;  // the overflow of this backlog was logged
};

}  // namespace sprout
