#pragma once
// What the shell does to its window beyond what the browser's DevTools protocol offers: the frame, the
// minimum size, the position, the icon, and moves and resizes started from the page. Behind this interface
// so that the shell runs the same way without a display (headless tests): see NullWindowPlatform.

#include <cstdint>
#include <span>
#include <string>

#include "core/base/expected.hpp"
#include "shell/window/resize_direction.hpp"

namespace korvel::shell {

// One size of the window icon: rows top to bottom, 4 bytes per pixel in the order red, green, blue, alpha
// (not premultiplied).
struct IconImage {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

// Failures carry a text for the log; none of them reaches the page.
using WindowResult = Expected<void, std::string>;

class WindowPlatform {
 public:
  virtual ~WindowPlatform() = default;

  // Asks the window manager for no decorations: the page draws its own window bar.
  virtual WindowResult set_frameless() = 0;
  // In pixels of the window's content; there is no maximum.
  virtual WindowResult set_min_size(int width, int height) = 0;
  // Moves the window to the middle of the screen's work area.
  virtual WindowResult centre() = 0;
  // Every size the window manager may choose from; at least one.
  virtual WindowResult set_icon(std::span<const IconImage> images) = 0;
  // Hand a move or resize to the window manager at the pointer's current position, while the left button
  // is held. With the button already up there is nothing to drag, and nothing is done.
  virtual WindowResult start_move() = 0;
  virtual WindowResult start_resize(ResizeDirection direction) = 0;
  virtual Expected<bool, std::string> is_maximized() = 0;
};

}  // namespace korvel::shell
