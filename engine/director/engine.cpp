#include "director/engine.h"

#include <cstdlib>

#include "audio/audio_engine.h"
#include "base/log.h"
#include "base/ref.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "render/texture_cache.h"
#include "scene/layer.h"
#include "services/host_calls.h"
#include "services/message_bridge.h"
#include "services/notification_center.h"
#include "services/settings_store.h"

namespace sprout {

std::atomic<Engine*> Engine::current_{nullptr};

void Engine::Deleter::operator()(SettingsStore* p) const { delete p; }
void Engine::Deleter::operator()(HostCalls* p) const { delete p; }
void Engine::Deleter::operator()(NotificationCenter* p) const { delete p; }
void Engine::Deleter::operator()(MessageBridge* p) const { delete p; }
void Engine::Deleter::operator()(AudioEngine* p) const { delete p; }
void Engine::Deleter::operator()(TextureCache* p) const { delete p; }
void Engine::Deleter::operator()(ParticleCache* p) const { delete p; }
void Engine::Deleter::operator()(Director* p) const { delete p; }

namespace {
void drainReleasePool() {
    // Draining may release objects that autorelease others; repeat until quiet.
    for (int i = 0; i < 8 && ReleasePool::instance().size() > 0; ++i) ReleasePool::instance().drain();
}
}  // namespace

Engine::Engine() {
    // Current from the start: a service may reach those made before it.
    previous_ = current_.load(std::memory_order_acquire);
    if (previous_) previous_->next_ = this;
    current_.store(this, std::memory_order_release);
    settings_.reset(new SettingsStore);
    hostCalls_.reset(new HostCalls);
    notifications_.reset(new NotificationCenter);
    messages_.reset(new MessageBridge);
    audio_.reset(new AudioEngine);
    textures_.reset(new TextureCache);
    particles_.reset(new ParticleCache);
    director_.reset(new Director);
}

Engine::~Engine() {
    // The scenes leave first, while everything they use still works.
    director_->reset();
    drainReleasePool();
    // Each service is destroyed while its accessor still reaches it, so
    // whatever its destructor frees may still call instance().
    end(director_);
    end(particles_);
    end(textures_);
    end(audio_);
    end(messages_);
    end(notifications_);
    end(hostCalls_);
    end(settings_);
    drainReleasePool();
    if (previous_) previous_->next_ = next_;
    if (next_) {
        next_->previous_ = previous_;
        logEngine("engine: an engine ended while a newer one still runs; the newer one stays current");
    } else {
        current_.store(previous_, std::memory_order_release);
    }
}

template <class T>
void Engine::end(Owned<T>& service) {
    Deleter{}(service.get());
    (void)service.release();
}

Engine& Engine::processEngine() {
    // Made on first use and never ended: scenes and textures a host still
    // holds at exit would otherwise be freed after their GL context. Only the
    // sound device is closed at exit.
    static Engine* const engine = [] {
        auto* e = new Engine;
        std::atexit([] { processEngine().audio_->shutdown(); });
        return e;
    }();
    return *engine;
}

}  // namespace sprout
