#pragma once
// Finding the browser's window among the display's windows. Internal to the window layer.

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "shell/window/x11_window.hpp"

namespace korvel::shell::x11 {

// One pass over the window tree: the first mapped, non-override-redirect window that fits the query, or
// nothing. Windows that vanish during the pass are skipped (call inside an XErrorTrap).
std::optional<Window> search_window(Display* display, const WindowQuery& query);

}  // namespace korvel::shell::x11
