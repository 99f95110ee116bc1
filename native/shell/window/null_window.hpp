#pragma once
// The window platform of a shell without a display (a headless browser): every operation succeeds and does
// nothing, so the shell needs no special cases for it.

#include "shell/window/window_platform.hpp"

namespace korvel::shell {

class NullWindowPlatform final : public WindowPlatform {
 public:
  WindowResult set_frameless() override { return {}; }
  WindowResult set_min_size(int, int) override { return {}; }
  WindowResult centre() override { return {}; }
  WindowResult set_icon(std::span<const IconImage>) override { return {}; }
  WindowResult start_move() override { return {}; }
  WindowResult start_resize(ResizeDirection) override { return {}; }
  Expected<bool, std::string> is_maximized() override { return false; }
};

}  // namespace korvel::shell
