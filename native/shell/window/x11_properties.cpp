/*
 * Reads window properties of 32-bit values into vectors the caller owns, and searches such lists
 * for an atom.
 */
#include "shell/window/x11_properties.hpp"

#include <algorithm>

namespace korvel::shell::x11 {

std::optional<Property32> read_property32(Display* display, Window window, Atom property, long max_items) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Reads from the start and at most max_items values; a longer property is cut short.
  int rc = XGetWindowProperty(display, window, property, 0, max_items, False, AnyPropertyType, &type, &format,
                              &count, &after, &data);
  if (rc != Success) return std::nullopt;
  std::optional<Property32> out;
  // A missing property has type None. It gives nullopt, as does another format, while an empty one
  // gives no items.
  if (type != None && format == 32) {
    // Xlib hands format-32 values over as sign-extended longs; the protocol's values are 32 bits.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    out = Property32{type, {}};
    for (unsigned long i = 0; i < count; ++i)
      out->items.push_back(values[i] & 0xFFFFFFFFul);
  }
  if (data) XFree(data);
  return out;
}

// An unread list contains nothing.
bool has_atom(const std::optional<Property32>& list, Atom atom) {
  return list && std::find(list->items.begin(), list->items.end(), atom) != list->items.end();
}

}  // namespace korvel::shell::x11
