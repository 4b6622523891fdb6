#pragma once
// The girl's tongue screen: the shared screen with this patient's row of its table.

#include "TongueScreen.h"

class Tongue_view : public tongue::TongueScreen {
public:
    // A new scene holding one new screen (none if its creation fails).
    static sprout::Scene* scene();
    // One new screen, handed to the release pool; null if its creation fails.
    static Tongue_view* create();
    Tongue_view();
};
