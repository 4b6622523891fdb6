/*
 * Tracks the newest Application without owning it; destroying one already replaced leaves the
 * newer one registered.
 */
#include "director/application.h"

#include "base/log.h"

namespace sprout {

namespace {
Application* g_app = nullptr;
}

Application::Application() {
    if (g_app) logEngine("a second application object replaces the first");
    g_app = this;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::instance() { return g_app; }

}  // namespace sprout
