#pragma once
// The native frame on X11: the browser's window given its look before its first map, then found by its
// process and class, with its minimum size and icon, and moved or resized for the page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/browser/native_frame.hpp"
#include "shell/window/window_platform.hpp"

namespace korvel::shell {

class X11MapWatch;

ResizeDirection resize_direction_of(ResizeEdge edge);

struct X11FrameSettings {
  std::string wm_class;  // both parts of the window's WM_CLASS; the browser is started with --class=<it>
  int min_width = 0;
  int min_height = 0;
  bool frameless = true;
  bool centred = true;
  std::optional<std::uint32_t> background;  // 0xRRGGBB until the browser paints
};

class X11Frame final : public NativeFrame {
 public:
  explicit X11Frame(X11FrameSettings settings);
  ~X11Frame() override;

  const X11FrameSettings& settings() const { return settings_; }

  std::optional<WindowOrigin> prepare(int width, int height) override;
  void spawned(pid_t browser_pid) override;
  void attach(pid_t browser_pid) override;
  void start_move() override;
  void start_resize(ResizeEdge edge) override;

 private:
  X11FrameSettings settings_;
  std::unique_ptr<X11MapWatch> watch_;      // from prepare() until attach() has seen the first map
  std::unique_ptr<WindowPlatform> window_;  // none until found; used on the frame worker only
};

}  // namespace korvel::shell
