/*
 * Builds the shared tongue screen from the boy's patient row, with its own scene and factory.
 */
#include "Tongue_view_Boy.h"

#include "ScreenCommon.h"

sprout::Scene* Tongue_view_Boy::scene() { return screen::sceneWith<Tongue_view_Boy>("Tongue_view_Boy"); }

Tongue_view_Boy::Tongue_view_Boy() : tongue::TongueScreen(tongue::boy()) {}

Tongue_view_Boy* Tongue_view_Boy::create() { return screen::createLayer<Tongue_view_Boy>(); }
