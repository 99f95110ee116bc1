/*
 * Gives the browser's X11 window its look, then lets the page move and resize it. The calls build
 * on each other: prepare() works out a place and starts a watch for the first map, spawned() tells
 * that watch which process to follow, and attach() waits for the map, drops the watch and finds
 * the window. Only attach() fills window_, so a move or resize before it, or after a failed
 * search, does nothing. Failures are logged, and the frame carries on without the step that
 * failed.
 */
#include "shell/browser/x11_frame.hpp"

#include <array>
#include <chrono>
#include <utility>
#include <vector>

#include "app/icon/app_icon.hpp"
#include "shell/browser/shell_log.hpp"
#include "shell/window/x11_map_watch.hpp"
#include "shell/window/x11_window.hpp"

namespace korvel::shell {
namespace {

constexpr std::array<std::pair<ResizeEdge, ResizeDirection>, 8> kDirections = {{
    {ResizeEdge::north, ResizeDirection::top},
    {ResizeEdge::north_east, ResizeDirection::top_right},
    {ResizeEdge::east, ResizeDirection::right},
    {ResizeEdge::south_east, ResizeDirection::bottom_right},
    {ResizeEdge::south, ResizeDirection::bottom},
    {ResizeEdge::south_west, ResizeDirection::bottom_left},
    {ResizeEdge::west, ResizeDirection::left},
    {ResizeEdge::north_west, ResizeDirection::top_left},
}};

// The browser maps its window a moment after its pipe answers; a start under load takes a few seconds.
constexpr auto kFirstMapWait = std::chrono::seconds(10);

// Turns a failed window call into a log line and nothing more, so in attach() one refused step
// does not keep the later ones from running.
void report(const char* what, const WindowResult& result) {
  if (!result) log_line(std::string(what) + ": " + result.error());
}

}  // namespace

ResizeDirection resize_direction_of(ResizeEdge edge) {
  for (const auto& [e, d] : kDirections) {
    if (e == edge) return d;
  }
  // Reached only by an edge value that is not in the table, such as one cast from an integer.
  return ResizeDirection::bottom_right;
}

X11Frame::X11Frame(X11FrameSettings settings) : settings_(std::move(settings)) {}

// Defined here because the header only declares X11MapWatch, and unique_ptr needs the complete
// type to delete it.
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
  auto watch =
      X11MapWatch::start({}, FirstLook{settings_.frameless, settings_.wm_class, settings_.background});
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
  // Stays false when prepare() could not start a watch, so the class is then set on the found
  // window below.
  bool look_held = false;
  if (watch_) {
    look_held = watch_->wait_mapped(kFirstMapWait);
    watch_.reset();  // its connection is done before the window is driven over the other one
  }
  if (!look_held) debug_line("the window was mapped before it had its look; it gets it now");

  auto found = X11Window::find(WindowQuery{browser_pid, settings_.wm_class});
  if (!found) {
    log_line("the browser's window was not found: " + found.error());
    return;
  }
  auto window = std::move(*found);
  // All of these hold already when the first map went as planned; setting them again changes nothing then.
  if (settings_.frameless) report("frameless", window->set_frameless());
  if (!look_held) report("class", window->set_class(settings_.wm_class));
  report("minimum size", window->set_min_size(settings_.min_width, settings_.min_height));
  std::vector<IconImage> images;
  for (const auto& bitmap : app::app_icon())
    images.push_back({bitmap.size, bitmap.size, bitmap.rgba});
  if (!images.empty()) report("icon", window->set_icon(images));
  if (settings_.centred) report("centre", window->centre());
  window_ = std::move(window);
}

void X11Frame::start_move() {
  if (window_) report("move", window_->start_move());
}

void X11Frame::start_resize(ResizeEdge edge) {
  if (window_) report("resize", window_->start_resize(resize_direction_of(edge)));
}

}  // namespace korvel::shell
