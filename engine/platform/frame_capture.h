#pragma once
// Draws the running scene once more through a GL renderer (time stands still)
// and saves what it drew as an opaque PNG at `path`, atomically: the shot of
// every GL view (the desktop window, the browser's canvas). False (logged) on
// failure.

#include <string>

namespace sprout {

class GLRenderer;

bool captureFrame(GLRenderer& renderer, const std::string& path);

}  // namespace sprout
