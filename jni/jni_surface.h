#pragma once
// What the library draws into behind a Java host.
//
//   "current"   the GL context the host made current on its rendering thread
//               (Android's GLSurfaceView); the default on Android.
//   "offscreen" a context of our own without a display (SDL's offscreen
//               driver); the default for the desktop JVM host.
//   "none"      no GL: the null renderer counts draws (fastest; no pictures).
// $SPROUT_JNI_SURFACE chooses on the desktop. When a GL surface cannot be had
// the null renderer takes over, with a log line.

#include <memory>

namespace jni {

class Surface {
public:
    // Never null. Gives the director its frame size, renderer and present step
    // (none where the host swaps itself).
    static std::unique_ptr<Surface> create(int width, int height);
    virtual ~Surface() = default;
    // The context was lost and a new one is current (or must be made): the
    // renderer rebuilds its GL objects; a new surface size is applied.
    virtual void restore(int width, int height) = 0;
    virtual const char* kind() const = 0;
};

}  // namespace jni
