#pragma once
// The native frame on X11: the browser's window found by its process and class, made frameless with its
// minimum size and icon, and moved or resized for the page.

#include <memory>
#include <string>

#include "shell/browser/native_frame.hpp"
#include "shell/window/window_platform.hpp"

namespace korvel::shell {

ResizeDirection resize_direction_of(ResizeEdge edge);

class X11Frame final : public NativeFrame {
 public:
  X11Frame(std::string wm_class, int min_width, int min_height);

  void attach(pid_t browser_pid) override;
  void start_move() override;
  void start_resize(ResizeEdge edge) override;

 private:
  std::string wm_class_;
  int min_width_;
  int min_height_;
  std::unique_ptr<WindowPlatform> window_;  // none until found; used on the frame worker only
};

}  // namespace korvel::shell
