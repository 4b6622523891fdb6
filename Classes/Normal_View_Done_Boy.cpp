/*
 * Gives the shared finished screen the boy's row, with the same scene and layer factories as the
 * girl's.
 */
#include "Normal_View_Done_Boy.h"

#include "ScreenCommon.h"

sprout::Scene* Normal_View_Done_Boy::scene() { return screen::sceneWith<Normal_View_Done_Boy>("Normal_View_Done_Boy"); }

Normal_View_Done_Boy::Normal_View_Done_Boy() : finished::FinishedScreen(finished::boy()) {}

Normal_View_Done_Boy* Normal_View_Done_Boy::create() { return screen::createLayer<Normal_View_Done_Boy>(); }
