#include "shell/window/x11_window_search.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

#include "shell/window/x11_properties.hpp"

namespace korvel::shell::x11 {
namespace {

// A frame of a reparenting window manager holds the client one or two levels down; nothing deeper is ever a
// top-level window. The cap keeps a pathological tree from stalling start-up.
constexpr int kMaxDepth = 4;
constexpr std::size_t kMaxVisited = 20000;

bool class_matches(Display* display, Window window, const std::string& wanted) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  bool match = (hint.res_class && wanted == hint.res_class) || (hint.res_name && wanted == hint.res_name);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

bool pid_matches(Display* display, Window window, Atom net_wm_pid, pid_t wanted) {
  auto pid = read_property32(display, window, net_wm_pid, 1);
  return pid && pid->type == XA_CARDINAL && pid->items.size() == 1 &&
         pid->items[0] == static_cast<unsigned long>(wanted);
}

bool fits(Display* display, Window window, const WindowQuery& query, Atom net_wm_pid) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  if (attributes.map_state != IsViewable || attributes.override_redirect) return false;
  if (!query.wm_class.empty() && !class_matches(display, window, query.wm_class)) return false;
  if (query.pid && !pid_matches(display, window, net_wm_pid, *query.pid)) return false;
  return true;
}

struct Walk {
  Display* display;
  const WindowQuery& query;
  Atom net_wm_pid;
  std::size_t visited = 0;

  std::optional<Window> below(Window parent, int depth) {
    Window root = None;
    Window up = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return std::nullopt;
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    // Topmost first: a window the user can see beats one buried under it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (++visited > kMaxVisited) return std::nullopt;
      if (fits(display, *it, query, net_wm_pid)) return *it;
      if (depth + 1 < kMaxDepth) {
        if (auto found = below(*it, depth + 1)) return found;
      }
    }
    return std::nullopt;
  }
};

}  // namespace

std::optional<Window> search_window(Display* display, const WindowQuery& query) {
  Walk walk{display, query, XInternAtom(display, "_NET_WM_PID", False)};
  return walk.below(DefaultRootWindow(display), 0);
}

}  // namespace korvel::shell::x11
