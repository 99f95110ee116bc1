#pragma once
// The parts of the window that the web engine does not reach: the system frame, the minimum size, the icon,
// the place where the window opens, and the moves and resizes that the window manager must perform while
// the mouse button is held. One backend per platform implements it (x11_frame.hpp on X11, null_window.hpp
// where there is no display) and defines make_native_window(); the platform's CMake file picks which.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/window/resize_edge.hpp"

namespace korvel::shell {

struct WindowOrigin {
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowOrigin&, const WindowOrigin&) = default;
};

// One size of the window icon: rows top to bottom, 4 bytes per pixel in the order red, green, blue, alpha
// (not premultiplied). The pixels are not copied: they must outlive the window.
struct IconImage {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

struct NativeWindowSettings {
  std::string app_id;  // the name the desktop knows the window by; the engine gives it to its window too
  int min_width = 0;   // in pixels of the window's content; there is no maximum
  int min_height = 0;
  bool frameless = true;  // no decorations from the window manager: the page draws its own window bar
  bool centred = true;    // in the middle of the work area
  std::optional<std::uint32_t> background;  // 0xRRGGBB until the engine paints
  std::vector<IconImage> icon;              // every size the window manager may choose from
};

// prepare() and spawned() run on the thread that starts the engine; the rest on a worker thread of its own,
// never on the engine's strand, so an implementation may block briefly. Failures are logged, never thrown
// at the page.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Before the engine is started, for a window of this size: where it should open (none: where the engine
  // and the window manager put it), and whatever must be ready to give the window its look from its very
  // first map.
  virtual std::optional<WindowOrigin> prepare(int /*width*/, int /*height*/) { return std::nullopt; }
  // Right after the engine's process was started.
  virtual void spawned(pid_t /*engine_pid*/) {}
  // Once per start, after the spawn: find the engine's window (it may not be mapped yet) and give it the
  // settings' look.
  virtual void attach(pid_t engine_pid) = 0;
  // Hand a move or a resize to the window manager at the pointer's current position, while the left button
  // is held. With the button already up there is nothing to drag, and nothing is done.
  virtual void start_move() = 0;
  virtual void start_resize(ResizeEdge edge) = 0;
};

// The platform's window for these settings; never null (a platform or a session without a display gets a
// window that does nothing).
std::shared_ptr<NativeWindow> make_native_window(NativeWindowSettings settings);

}  // namespace korvel::shell
