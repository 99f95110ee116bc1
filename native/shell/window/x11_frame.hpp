#pragma once
// The native window on X11: the browser's window given its look before its first map, then found by its
// process and class, with its minimum size and icon, and moved or resized for the page.

#include <memory>
#include <optional>

#include "shell/window/native_window.hpp"

namespace korvel::shell {

class X11MapWatch;
class X11Window;

class X11Frame final : public NativeWindow {
 public:
  // `settings.app_id` is both parts of the window's WM_CLASS: the browser is started with --class=<it>.
  explicit X11Frame(NativeWindowSettings settings);
  ~X11Frame() override;

  const NativeWindowSettings& settings() const { return settings_; }

  std::optional<WindowOrigin> prepare(int width, int height) override;
  void spawned(pid_t browser_pid) override;
  void attach(pid_t browser_pid) override;
  void start_move() override;
  void start_resize(ResizeEdge edge) override;

 private:
  NativeWindowSettings settings_;
  std::unique_ptr<X11MapWatch> watch_;  // from prepare() until attach() has seen the first map
  std::unique_ptr<X11Window> window_;   // none until found; used on the worker only
};

}  // namespace korvel::shell
