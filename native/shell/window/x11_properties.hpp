#pragma once
// Reading format-32 window properties (atoms, cardinals, windows, hints). Internal to the window layer.

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace korvel::shell::x11 {

struct Property32 {
  Atom type = None;
  std::vector<unsigned long> items;
};

// The property as it is, or nothing when the window does not have it, it is not of format 32, or the window
// is gone (call inside an XErrorTrap). At most `max_items` values are read.
std::optional<Property32> read_property32(Display* display, Window window, Atom property,
                                          long max_items = 1L << 20);

bool has_atom(const std::optional<Property32>& list, Atom atom);

}  // namespace korvel::shell::x11
