/*
 * Gives the shared tongue screen the girl's patient row, plus a scene and a factory.
 */
#include "Tongue_view.h"

#include "ScreenCommon.h"

sprout::Scene* Tongue_view::scene() { return screen::sceneWith<Tongue_view>("Tongue_view"); }

Tongue_view::Tongue_view() : tongue::TongueScreen(tongue::girl()) {}

Tongue_view* Tongue_view::create() { return screen::createLayer<Tongue_view>(); }
