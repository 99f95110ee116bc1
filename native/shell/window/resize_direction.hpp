#pragma once
// The eight edges and corners a frameless window is resized from.

#include <optional>
#include <string_view>

namespace korvel::shell {

// Values are those of _NET_WM_MOVERESIZE, which numbers the edges clockwise from the top-left corner.
enum class ResizeDirection : int {
  top_left = 0,
  top = 1,
  top_right = 2,
  right = 3,
  bottom_right = 4,
  bottom = 5,
  bottom_left = 6,
  left = 7,
};

// The page-side names, as in CSS resize cursors: "nw", "n", "ne", "e", "se", "s", "sw", "w". Exact and
// lowercase; anything else is no direction.
std::optional<ResizeDirection> parse_resize_direction(std::string_view name);
std::string_view resize_direction_name(ResizeDirection direction);

}  // namespace korvel::shell
