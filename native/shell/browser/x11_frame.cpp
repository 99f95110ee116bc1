#include "shell/browser/x11_frame.hpp"

#include <array>
#include <utility>
#include <vector>

#include "app/icon/app_icon.hpp"
#include "shell/browser/shell_log.hpp"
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

void report(const char* what, const WindowResult& result) {
  if (!result) log_line(std::string(what) + ": " + result.error());
}

}  // namespace

ResizeDirection resize_direction_of(ResizeEdge edge) {
  for (const auto& [e, d] : kDirections) {
    if (e == edge) return d;
  }
  return ResizeDirection::bottom_right;
}

X11Frame::X11Frame(std::string wm_class, int min_width, int min_height)
    : wm_class_(std::move(wm_class)), min_width_(min_width), min_height_(min_height) {}

void X11Frame::attach(pid_t browser_pid) {
  auto found = X11Window::find(WindowQuery{browser_pid, wm_class_});
  if (!found) {
    log_line("the browser's window was not found: " + found.error());
    return;
  }
  window_ = std::move(*found);
  report("frameless", window_->set_frameless());
  report("minimum size", window_->set_min_size(min_width_, min_height_));
  std::vector<IconImage> images;
  for (const auto& bitmap : app::app_icon())
    images.push_back({bitmap.size, bitmap.size, bitmap.rgba});
  if (!images.empty()) report("icon", window_->set_icon(images));
  report("centre", window_->centre());
}

void X11Frame::start_move() {
  if (window_) report("move", window_->start_move());
}

void X11Frame::start_resize(ResizeEdge edge) {
  if (window_) report("resize", window_->start_resize(resize_direction_of(edge)));
}

}  // namespace korvel::shell
