#include "shell/window/x11_frame.hpp"

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "shell/host/shell_log.hpp"
#include "shell/window/null_window.hpp"
#include "shell/window/x11_map_watch.hpp"
#include "shell/window/x11_window.hpp"

namespace korvel::shell {
namespace {

// The browser maps its window a moment after its pipe answers; a start under load takes a few seconds.
constexpr auto kFirstMapWait = std::chrono::seconds(10);

void report(const char* what, const WindowResult& result) {
  if (!result) log_line(std::string(what) + ": " + result.error());
}

}  // namespace

std::shared_ptr<NativeWindow> make_native_window(NativeWindowSettings settings) {
  // Without a display (a headless session) there is no window to drive.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return std::make_shared<NullWindow>();
  return std::make_shared<X11Frame>(std::move(settings));
}

X11Frame::X11Frame(NativeWindowSettings settings) : settings_(std::move(settings)) {}

X11Frame::~X11Frame() = default;

std::optional<WindowOrigin> X11Frame::prepare(int width, int height) {
  std::optional<WindowOrigin> origin;
  if (settings_.centred) {
    if (auto at = centred_origin({}, width, height)) {
      origin = WindowOrigin{static_cast<int>(at->x), static_cast<int>(at->y)};
    } else {
      log_line("the window's place could not be worked out: " + at.error());
    }
  }
  auto watch = X11MapWatch::start({}, FirstLook{settings_.frameless, settings_.app_id, settings_.background});
  if (watch) {
    watch_ = std::move(*watch);
  } else {
    log_line("the window's first map cannot be watched: " + watch.error());
  }
  return origin;
}

void X11Frame::spawned(pid_t browser_pid) {
  if (watch_) watch_->follow(browser_pid);
}

void X11Frame::attach(pid_t browser_pid) {
  bool look_held = false;
  if (watch_) {
    look_held = watch_->wait_mapped(kFirstMapWait);
    watch_.reset();  // its connection is done before the window is driven over the other one
  }
  if (!look_held) debug_line("the window was mapped before it had its look; it gets it now");

  auto found = X11Window::find(WindowQuery{browser_pid, settings_.app_id});
  if (!found) {
    log_line("the browser's window was not found: " + found.error());
    return;
  }
  auto window = std::move(*found);
  // All of these hold already when the first map went as planned; setting them again changes nothing then.
  if (settings_.frameless) report("frameless", window->set_frameless());
  if (!look_held) report("class", window->set_class(settings_.app_id));
  report("minimum size", window->set_min_size(settings_.min_width, settings_.min_height));
  if (!settings_.icon.empty()) report("icon", window->set_icon(settings_.icon));
  if (settings_.centred) report("centre", window->centre());
  window_ = std::move(window);
}

void X11Frame::start_move() {
  if (window_) report("move", window_->start_move());
}

void X11Frame::start_resize(ResizeEdge edge) {
  if (window_) report("resize", window_->start_resize(edge));
}

}  // namespace korvel::shell
