#pragma once
// The engine object: it owns every engine-wide service and makes and ends them
// in one order. Each service may use the ones made before it while it is made,
// runs and ends:
//
//   1. settings store       the persistent key/value store (backend chosen later)
//   2. host calls           static-method calls into the host
//   3. notification centre  in-process notifications
//   4. message bridge       JSON messages from the host
//   5. audio engine         sounds and music, their device and decoded samples
//   6. texture cache        pictures by name (GL textures)
//   7. particle cache       parsed particle files (they hold textures)
//   8. director             scenes, scheduler, action manager, touch dispatch
//
// Ending runs the other way: the director's scenes leave (their actions and
// timers stop) and the release pool drains, then the director, the particle
// and texture caches (while the caller's GL context still lives), the audio
// engine (device closed, threads joined), the bridges and the settings store.
// Ending does not flush settings: whoever changes them flushes.
//
// `X::instance()` reaches the current engine's service: the newest engine
// alive, or, when none was made, the process's own engine (made on first use
// and kept for the life of the process, as a host embedding the library needs;
// its audio device is closed at process exit). Engines end in the reverse order
// of their making; one that ends before a newer one is logged and leaves the
// newer one current. Tests make one per test (HeadlessRuntime does) so no
// state leaks from one test into the next.
//
// Not engine-owned: the file paths (FileUtils: the installation's folders) and
// the release pool (the rendering thread's autoreleased objects); the engine
// drains the pool when it ends.

#include <atomic>
#include <memory>

namespace sprout {

class AudioEngine;
class Director;
class HostCalls;
class MessageBridge;
class NotificationCenter;
class ParticleCache;
class SettingsStore;
class TextureCache;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine `instance()` reaches (see above). Any thread.
    static Engine& current() {
        Engine* e = current_.load(std::memory_order_acquire);
        return e ? *e : processEngine();
    }

    SettingsStore& settings() { return *settings_; }
    HostCalls& hostCalls() { return *hostCalls_; }
    NotificationCenter& notifications() { return *notifications_; }
    MessageBridge& messages() { return *messages_; }
    AudioEngine& audio() { return *audio_; }
    TextureCache& textures() { return *textures_; }
    ParticleCache& particles() { return *particles_; }
    Director& director() { return *director_; }

private:
    struct Deleter {
        void operator()(SettingsStore*) const;
        void operator()(HostCalls*) const;
        void operator()(NotificationCenter*) const;
        void operator()(MessageBridge*) const;
        void operator()(AudioEngine*) const;
        void operator()(TextureCache*) const;
        void operator()(ParticleCache*) const;
        void operator()(Director*) const;
    };
    template <class T>
    using Owned = std::unique_ptr<T, Deleter>;
    template <class T>
    static void end(Owned<T>& service);
    static Engine& processEngine();
    static std::atomic<Engine*> current_;

    // The engines alive, oldest to newest; the newest is current.
    Engine* previous_ = nullptr;
    Engine* next_ = nullptr;
    // In the order of making; ~Engine ends them explicitly in reverse.
    Owned<SettingsStore> settings_;
    Owned<HostCalls> hostCalls_;
    Owned<NotificationCenter> notifications_;
    Owned<MessageBridge> messages_;
    Owned<AudioEngine> audio_;
    Owned<TextureCache> textures_;
    Owned<ParticleCache> particles_;
    Owned<Director> director_;
};

}  // namespace sprout
