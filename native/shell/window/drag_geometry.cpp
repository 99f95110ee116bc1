/*
 * Computes a window's rectangle during a mouse drag from the rectangle at its start and the total
 * offset since then, so that rounding or clamping does not add up between steps.
 */
#include "shell/window/drag_geometry.hpp"

#include <algorithm>

namespace korvel::shell {
namespace {

// A corner belongs to two of these groups, one for each axis.
bool moves_left_side(ResizeEdge e) {
  return e == ResizeEdge::top_left || e == ResizeEdge::left || e == ResizeEdge::bottom_left;
}
bool moves_right_side(ResizeEdge e) {
  return e == ResizeEdge::top_right || e == ResizeEdge::right || e == ResizeEdge::bottom_right;
}
bool moves_top_side(ResizeEdge e) {
  return e == ResizeEdge::top_left || e == ResizeEdge::top || e == ResizeEdge::top_right;
}
bool moves_bottom_side(ResizeEdge e) {
  return e == ResizeEdge::bottom_left || e == ResizeEdge::bottom || e == ResizeEdge::bottom_right;
}

}  // namespace

WindowRect dragged_rect(const WindowRect& start, std::optional<ResizeEdge> edge, long dx, long dy,
                        long min_width, long min_height) {
  if (!edge) return {start.x + dx, start.y + dy, start.width, start.height};
  // A width or height can thus not fall below 1, whatever minimum is passed.
  min_width = std::max(min_width, 1L);
  min_height = std::max(min_height, 1L);
  WindowRect r = start;
  if (moves_left_side(*edge)) {
    r.width = std::max(min_width, start.width - dx);
    // Derived from the clamped width so that the right side stays put: x 100, width 300, dx 250
    // and minimum 200 give width 200 and x 200, with the right side still at 400.
    r.x = start.x + start.width - r.width;
  } else if (moves_right_side(*edge)) {
    r.width = std::max(min_width, start.width + dx);
  }
  if (moves_top_side(*edge)) {
    r.height = std::max(min_height, start.height - dy);
    r.y = start.y + start.height - r.height;
  } else if (moves_bottom_side(*edge)) {
    r.height = std::max(min_height, start.height + dy);
  }
  return r;
}

}  // namespace korvel::shell
