#pragma once
// The eight edges and corners a frameless window is resized from, and the names the page's shim gives them.

#include <optional>
#include <string_view>

namespace korvel::shell {

// Numbered clockwise from the top-left corner, as _NET_WM_MOVERESIZE numbers them, so that the X11 backend
// sends them as they are.
enum class ResizeEdge : int {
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
// lowercase; anything else is no edge.
std::optional<ResizeEdge> parse_resize_edge(std::string_view name);
std::string_view resize_edge_name(ResizeEdge edge);

}  // namespace korvel::shell
