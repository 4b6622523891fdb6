#pragma once
// The boy's finished screen: the shared screen with this patient's row of its table.

#include "FinishedScreen.h"

class Normal_View_Done_Boy : public finished::FinishedScreen {
public:
    static sprout::Scene* scene();
    Normal_View_Done_Boy();
};
