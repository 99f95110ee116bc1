#pragma once
// The _NET_WM_ICON property: for each size its width, its height, then its pixels as 0xAARRGGBB, row by row.

#include <span>
#include <string>
#include <vector>

#include "core/base/expected.hpp"
#include "shell/window/native_window.hpp"

namespace korvel::shell {

// Larger icons are refused: the property has to fit one X request.
inline constexpr int kMaxIconSide = 1024;

// As the values of a format-32 property, which Xlib takes as `long`s whatever their width.
Expected<std::vector<unsigned long>, std::string> net_wm_icon_data(std::span<const IconImage> images);

}  // namespace korvel::shell
