#pragma once
// The boy's teeth treatment screen: the shared teeth screen with the boy's table.

#include "TeethScreen.h"

class Dent_View_Boy : public teeth::TeethScreen<teeth::BoyPatient> {
public:
    // A new scene holding one new screen (none if its creation fails).
    static sprout::Scene* scene();
    static Dent_View_Boy* create();
};
