#pragma once
// The game's application object: the platform calls it when launching and when
// the app goes to the background or comes back. One per process.

namespace sprout {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Launches: calls applicationDidFinishLaunching().
    bool run() { return applicationDidFinishLaunching(); }
};

}  // namespace sprout
