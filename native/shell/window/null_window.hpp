#pragma once
// The native window of a platform or a session without a display: every operation does nothing, so the
// shell needs no special cases for it.

#include "shell/window/native_window.hpp"

namespace korvel::shell {

class NullWindow final : public NativeWindow {
 public:
  void attach(pid_t) override {}
  void start_move() override {}
  void start_resize(ResizeEdge) override {}
};

}  // namespace korvel::shell
