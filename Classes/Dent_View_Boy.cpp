/*
 * Instantiates the shared screen helpers for the boy's teeth screen.
 */
#include "Dent_View_Boy.h"

#include "ScreenCommon.h"

sprout::Scene* Dent_View_Boy::scene() { return screen::sceneWith<Dent_View_Boy>("Dent_View_Boy"); }

Dent_View_Boy* Dent_View_Boy::create() { return screen::createLayer<Dent_View_Boy>(); }
