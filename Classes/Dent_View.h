#pragma once
// The girl's teeth treatment screen: the shared screen with this patient's row.

#include "TeethScreen.h"
#include "Twin.h"

class Dent_View : public screen::Twin<Dent_View, teeth::TeethScreen, &teeth::girl> {};
