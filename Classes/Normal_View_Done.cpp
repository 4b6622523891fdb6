/*
 * Gives the shared finished screen the girl's row and the factories that wrap it in a scene.
 */
#include "Normal_View_Done.h"

#include "ScreenCommon.h"

sprout::Scene* Normal_View_Done::scene() { return screen::sceneWith<Normal_View_Done>("Normal_View_Done"); }

Normal_View_Done::Normal_View_Done() : finished::FinishedScreen(finished::girl()) {}

Normal_View_Done* Normal_View_Done::create() { return screen::createLayer<Normal_View_Done>(); }
