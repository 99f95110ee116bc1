#pragma once
// The parts of the window that the DevTools protocol cannot reach: the system frame, the minimum size, the
// icon, the place where it opens, and moves and resizes that the window manager must perform while the mouse
// button is held.

#include <sys/types.h>

#include <optional>

namespace korvel::shell {

enum class ResizeEdge { north, north_east, east, south_east, south, south_west, west, north_west };

struct WindowOrigin {
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowOrigin&, const WindowOrigin&) = default;
};

// prepare() and spawned() run on the thread that starts the browser; the rest on a worker thread of its own,
// never on the DevTools strand, so an implementation may block briefly.
class NativeFrame {
 public:
  virtual ~NativeFrame() = default;

  // Before the browser is spawned, for a window of this size: where it should open (none: where the browser
  // and the window manager put it), and whatever must be ready to give the window its look from its very
  // first map.
  virtual std::optional<WindowOrigin> prepare(int /*width*/, int /*height*/) { return std::nullopt; }
  // Right after the spawn.
  virtual void spawned(pid_t /*browser_pid*/) {}
  // Once per start, after the browser was spawned: find its window (it may not be mapped yet) and make it
  // frameless, with its minimum size and icon, centred.
  virtual void attach(pid_t browser_pid) = 0;
  // Starts a move or a resize from the current pointer position.
  virtual void start_move() = 0;
  virtual void start_resize(ResizeEdge edge) = 0;
};

}  // namespace korvel::shell
