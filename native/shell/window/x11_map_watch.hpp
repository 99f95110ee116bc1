#pragma once
// The browser's window between its creation and its first map. Chromium maps its window with the window
// manager's frame, with the mangled start URL as its WM_CLASS instance and a light background; changed after
// the map, the window would show each of these first and then jump. So a connection of the host's own
// watches for the browser's new windows and sets, before the manager manages one, what the manager must see
// at that first map.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/base/expected.hpp"

struct _XDisplay;

namespace korvel::shell {

struct FirstLook {
  bool frameless = true;
  std::string wm_class;                     // both parts of WM_CLASS, and how the browser's window is known
  std::optional<std::uint32_t> background;  // 0xRRGGBB, shown by the X server before the browser paints
};

class X11MapWatch {
 public:
  // Opens the connection and starts listening for new top-level windows: call before the browser is
  // spawned, so that none of its windows is missed. `display` empty: $DISPLAY.
  static Expected<std::unique_ptr<X11MapWatch>, std::string> start(const std::string& display,
                                                                   FirstLook look);
  ~X11MapWatch();
  X11MapWatch(const X11MapWatch&) = delete;
  X11MapWatch& operator=(const X11MapWatch&) = delete;

  // The browser's process, once spawned: its windows get the look until the first of them is mapped.
  void follow(pid_t browser_pid);
  // Waits up to `limit` for that first map: true when the window was mapped with the whole look in place.
  bool wait_mapped(std::chrono::milliseconds limit);

 private:
  X11MapWatch(_XDisplay* display, FirstLook look);
  void run();
  void handle_next_event();
  void give_look(unsigned long window);
  bool is_ours(unsigned long window);
  bool is_ours_mapped(unsigned long window);
  bool has_look(unsigned long window);

  _XDisplay* display_;
  FirstLook look_;
  pid_t pid_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable mapped_signal_;
  bool mapped_ = false;
  bool look_held_ = false;
};

}  // namespace korvel::shell
