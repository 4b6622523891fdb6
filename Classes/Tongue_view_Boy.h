#pragma once
// The boy's tongue screen: the shared screen with this patient's row of its table.

#include "TongueScreen.h"

class Tongue_view_Boy : public tongue::TongueScreen {
public:
    static sprout::Scene* scene();
    Tongue_view_Boy();
};
