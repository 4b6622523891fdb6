#pragma once
// The girl's tongue screen: the shared screen with this patient's row.

#include "TongueScreen.h"
#include "Twin.h"

class Tongue_view : public screen::Twin<Tongue_view, tongue::TongueScreen, &tongue::girl> {};
