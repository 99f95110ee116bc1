#pragma once
// The window icon in every size the window manager may pick from (taskbar, switcher, title), as RGBA.

#include <cstdint>
#include <span>
#include <vector>

namespace korvel::app {

struct IconBitmap {
  int size = 0;                    // width and height in pixels
  std::vector<std::uint8_t> rgba;  // rows top to bottom, not premultiplied
};

// 16, 32, 48, 64 and 256 px, made once on first use.
std::span<const IconBitmap> app_icon();

}  // namespace korvel::app
