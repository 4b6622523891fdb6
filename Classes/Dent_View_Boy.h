#pragma once
// The boy's teeth treatment screen: the shared screen with this patient's row.

#include "TeethScreen.h"
#include "Twin.h"

class Dent_View_Boy : public screen::Twin<Dent_View_Boy, teeth::TeethScreen, &teeth::boy> {};
