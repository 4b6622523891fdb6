#pragma once
// The boy's finished screen: the shared screen with this patient's row of its table.

#include "FinishedScreen.h"

class Normal_View_Done_Boy : public finished::FinishedScreen {
public:
    // A new scene holding one new screen (none if its creation fails).
    static sprout::Scene* scene();
    // One new screen, handed to the release pool; null if its creation fails.
    static Normal_View_Done_Boy* create();
    Normal_View_Done_Boy();
};
