#pragma once
// The girl's tongue screen: the shared screen with this patient's row of its table.

#include "TongueScreen.h"

class Tongue_view : public tongue::TongueScreen {
public:
    static sprout::Scene* scene();
    Tongue_view();
};
