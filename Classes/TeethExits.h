#pragma once
// The screens the teeth screen leads to. Each is one small function, so that a
// screen that is still being written can be swapped in with one line.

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
