#pragma once
// The browser's top-level window on an X11 display, driven over a connection of the host's own: what the X11
// backend (x11_frame.hpp) does to the window once it has found it.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/base/expected.hpp"
#include "shell/window/drag_geometry.hpp"
#include "shell/window/native_window.hpp"

struct _XDisplay;

namespace korvel::shell {

// Failures carry a text for the log; none of them reaches the page.
using WindowResult = Expected<void, std::string>;

// Which window is the browser's. Every criterion given must hold; at least one must be given.
struct WindowQuery {
  std::optional<pid_t> pid;  // _NET_WM_PID
  std::string wm_class;      // the class or the instance name of WM_CLASS (the browser's --class)
};

// Who carries out a move or resize that the page starts.
enum class DragMode {
  // The host follows the pointer itself and moves the window until the button comes up. Works under every
  // window manager: the press landed in the browser's window, so the browser holds the pointer grab, and a
  // manager asked to take over cannot grab the pointer from it.
  host,
  // _NET_WM_MOVERESIZE: the manager drags, with its snapping and tiling, where it can take the grab over.
  window_manager,
};

struct X11Options {
  std::string display;  // empty: $DISPLAY
  // The browser maps its window a little after it answers on its pipe; look this often, this long.
  int find_attempts = 100;
  std::chrono::milliseconds find_interval{50};
  DragMode drag_mode = DragMode::host;
  std::chrono::milliseconds drag_interval{8};  // how often a host drag follows the pointer
  // Where the pointer is and whether the left button is down; empty: ask the X server. Tests script it, as
  // they cannot hold a button down.
  std::function<std::optional<PointerSample>()> pointer_probe;
};

struct ScreenPoint {
  long x = 0;
  long y = 0;
};

// Where a window of `width` x `height` pixels without a frame lies in the middle of the work area of
// `display`'s screen (the whole screen where no window manager publishes one); `display` empty: $DISPLAY.
// The same place centre() moves a frameless window to.
Expected<ScreenPoint, std::string> centred_origin(const std::string& display, int width, int height);

class X11Window final {
 public:
  // Opens a connection and waits until a mapped top-level window fits the query.
  static Expected<std::unique_ptr<X11Window>, std::string> find(const WindowQuery& query,
                                                                X11Options options = {});
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  unsigned long id() const { return window_; }

  WindowResult set_frameless();
  // Both parts of WM_CLASS; only pagers and task bars still read it once the window is mapped.
  WindowResult set_class(const std::string& name);
  WindowResult set_min_size(int width, int height);
  WindowResult centre();
  WindowResult set_icon(std::span<const IconImage> images);
  WindowResult start_move();
  WindowResult start_resize(ResizeEdge edge);
  Expected<bool, std::string> is_maximized();

  // Waits until a host drag in progress has ended (the button came up, or the window went away).
  void finish_drag();

 private:
  X11Window(_XDisplay* display, unsigned long window, X11Options options);
  WindowResult start_drag(std::optional<ResizeEdge> edge, const char* operation);
  WindowResult send_move_resize(std::optional<ResizeEdge> edge, PointerSample pointer, const char* operation);
  WindowResult start_host_drag(std::optional<ResizeEdge> edge, PointerSample pointer, const char* operation);
  void follow_pointer(WindowRect start, PointerSample from, std::optional<ResizeEdge> edge, long min_width,
                      long min_height);
  std::optional<PointerSample> pointer();  // with mutex_ held
  void stop_drag();                        // with drag_control_ held

  std::mutex mutex_;  // one request sequence at a time on the connection
  _XDisplay* display_;
  unsigned long window_;
  X11Options options_;

  std::mutex drag_control_;  // starting, stopping and waiting for the drag thread
  std::mutex drag_mutex_;
  std::condition_variable drag_stop_signal_;
  bool drag_stop_ = false;
  std::thread drag_thread_;
};

}  // namespace korvel::shell
