#pragma once
// The boy's tongue screen: the shared screen with this patient's row of its table.

#include "TongueScreen.h"

class Tongue_view_Boy : public tongue::TongueScreen {
public:
    // A new scene holding one new screen (none if its creation fails).
    static sprout::Scene* scene();
    // One new screen, handed to the release pool; null if its creation fails.
    static Tongue_view_Boy* create();
    Tongue_view_Boy();
};
