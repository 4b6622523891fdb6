#pragma once
// A native message box (title and text). The platform decides how it shows:
// a window dialog on the desktop, the host's dialog on a phone, a log line when
// headless. Never blocks the rendering thread for long in tests.

#include <functional>
#include <string_view>

namespace sprout {

using MessageBoxPresenter = std::function<void(std::string_view title, std::string_view text)>;

// nullptr restores the default (a log line).
void setMessageBoxPresenter(MessageBoxPresenter presenter);
void showMessageBox(std::string_view title, std::string_view text);

}  // namespace sprout
