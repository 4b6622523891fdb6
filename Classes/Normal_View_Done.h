#pragma once
// The girl's finished screen: the shared screen with this patient's row of its table.

#include "FinishedScreen.h"

class Normal_View_Done : public finished::FinishedScreen {
public:
    static sprout::Scene* scene();
    Normal_View_Done();
};
