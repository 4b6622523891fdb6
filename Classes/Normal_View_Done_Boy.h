#pragma once
// The boy's finished screen: the shared screen with this patient's row.

#include "FinishedScreen.h"
#include "Twin.h"

class Normal_View_Done_Boy : public screen::Twin<Normal_View_Done_Boy, finished::FinishedScreen, &finished::boy> {};
