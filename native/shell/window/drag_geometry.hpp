#pragma once
// Where a window goes while the host drags it: the rectangle at the start, moved or resized by how far the
// pointer has gone since.

#include <optional>

#include "shell/window/resize_edge.hpp"

namespace korvel::shell {

struct WindowRect {
  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct PointerSample {
  int x = 0;  // on the root window
  int y = 0;
  bool button_held = false;  // the left button
};

// `edge` empty: a move. A resized side stops at the minimum size (at least 1 x 1), and the opposite side
// stays where it was.
WindowRect dragged_rect(const WindowRect& start, std::optional<ResizeEdge> edge, long dx, long dy,
                        long min_width, long min_height);

}  // namespace korvel::shell
