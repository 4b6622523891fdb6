/*
 * Instantiates the shared screen helpers for the girl's teeth screen.
 */
#include "Dent_View.h"

#include "ScreenCommon.h"

sprout::Scene* Dent_View::scene() { return screen::sceneWith<Dent_View>("Dent_View"); }

Dent_View* Dent_View::create() { return screen::createLayer<Dent_View>(); }
