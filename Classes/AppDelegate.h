#pragma once
// The game's application object: configures the director, writes the launch
// settings, runs the splash screen, and pauses and resumes the game around the
// background. Created once per process by the native init entry (or the
// desktop runner); it has no state of its own.

#include "director/application.h"

class AppDelegate : public sprout::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The frame interval the game runs at: 1/60 s.
    static constexpr double kAnimationInterval = 0.016666666666666666;
    static constexpr float kDesignWidth = 1024.f;
    static constexpr float kDesignHeight = 768.f;
};
