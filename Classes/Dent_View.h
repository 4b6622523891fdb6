#pragma once
// The girl's teeth treatment screen: the shared teeth screen with the girl's table.

#include "TeethScreen.h"

class Dent_View : public teeth::TeethScreen<teeth::GirlPatient> {
public:
    // A new scene holding one new screen (none if its creation fails).
    static sprout::Scene* scene();
    static Dent_View* create();
};
