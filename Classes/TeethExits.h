#pragma once
// The screens the teeth screen leads to, one small function each.

namespace sprout {
class Scene;
}

namespace teeth {

// Patient selection (the level button and the back key).
sprout::Scene* levelScreen();
// The home screen (the home button).
sprout::Scene* homeScreen();
// The tongue screens of each patient (the next-view button, once the braces are fitted).
sprout::Scene* girlTongueScreen();
sprout::Scene* boyTongueScreen();

}  // namespace teeth
