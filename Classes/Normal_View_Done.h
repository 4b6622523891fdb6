#pragma once
// The girl's finished screen: the shared screen with this patient's row.

#include "FinishedScreen.h"
#include "Twin.h"

class Normal_View_Done : public screen::Twin<Normal_View_Done, finished::FinishedScreen, &finished::girl> {};
