#pragma once
// The boy's tongue screen: the shared screen with this patient's row.

#include "TongueScreen.h"
#include "Twin.h"

class Tongue_view_Boy : public screen::Twin<Tongue_view_Boy, tongue::TongueScreen, &tongue::boy> {};
