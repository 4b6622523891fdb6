/*
 * Each function forwards to one screen class's static scene() call, so callers of these names need
 * none of the four screen headers.
 */
#include "TeethExits.h"

#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Tongue_view.h"
#include "Tongue_view_Boy.h"

namespace teeth {

sprout::Scene* levelScreen() { return Level_Screen::scene(); }

sprout::Scene* homeScreen() { return HelloWorld::scene(); }

sprout::Scene* girlTongueScreen() { return Tongue_view::scene(); }

sprout::Scene* boyTongueScreen() { return Tongue_view_Boy::scene(); }

}  // namespace teeth
