#include "shell/window/x11_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "shell/window/motif_hints.hpp"
#include "shell/window/net_wm_icon.hpp"
#include "shell/window/x11_error_trap.hpp"
#include "shell/window/x11_properties.hpp"
#include "shell/window/x11_window_search.hpp"

namespace korvel::shell {
namespace {

constexpr long kMoveAction = 8;            // _NET_WM_MOVERESIZE_MOVE
constexpr long kSourceApplication = 1;     // a normal application asks, not a pager
constexpr long kChangePropertyHeader = 6;  // words of a ChangeProperty request before its data
// A drag ends with the button; this only bounds one whose release the host never saw.
constexpr auto kMaxDrag = std::chrono::minutes(10);

struct Rect {
  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;
};

Atom atom(Display* display, const char* name) {
  return XInternAtom(display, name, False);
}

std::string describe(const WindowQuery& query) {
  std::string text;
  if (!query.wm_class.empty()) text += "WM_CLASS \"" + query.wm_class + "\"";
  if (query.pid)
    text += (text.empty() ? "" : " and ") + std::string("_NET_WM_PID ") + std::to_string(*query.pid);
  return text;
}

// The desktop's work area (the screen less panels and docks), or the whole screen without a window manager
// that publishes one.
Rect work_area(Display* display, Window root, const XWindowAttributes& screen_of) {
  Rect area{0, 0, WidthOfScreen(screen_of.screen), HeightOfScreen(screen_of.screen)};
  auto areas = x11::read_property32(display, root, atom(display, "_NET_WORKAREA"));
  if (!areas || areas->items.size() < 4) return area;
  std::size_t desktop = 0;
  auto current = x11::read_property32(display, root, atom(display, "_NET_CURRENT_DESKTOP"), 1);
  if (current && current->items.size() == 1) desktop = current->items[0];
  if ((desktop + 1) * 4 > areas->items.size()) desktop = 0;
  const unsigned long* a = &areas->items[desktop * 4];
  Rect published{static_cast<long>(a[0]), static_cast<long>(a[1]), static_cast<long>(a[2]),
                 static_cast<long>(a[3])};
  return published.width > 0 && published.height > 0 ? published : area;
}

// How the window manager reads a position asked for: with static gravity (the browser's choice) as the
// client's own origin, otherwise as the outer corner of the frame around it.
struct Frame {
  long left = 0;
  long right = 0;
  long top = 0;
  long bottom = 0;
  bool static_gravity = false;
};

Frame frame_of(Display* display, Window window) {
  Frame frame;
  auto extents = x11::read_property32(display, window, atom(display, "_NET_FRAME_EXTENTS"), 4);
  if (extents && extents->items.size() == 4) {
    frame.left = static_cast<long>(extents->items[0]);
    frame.right = static_cast<long>(extents->items[1]);
    frame.top = static_cast<long>(extents->items[2]);
    frame.bottom = static_cast<long>(extents->items[3]);
  }
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display, window, &hints, &supplied) && (hints.flags & PWinGravity)) {
    frame.static_gravity = hints.win_gravity == StaticGravity;
  }
  return frame;
}

// The middle of `area` for a window of this outer size; a window larger than the area keeps its top-left
// corner inside it, where its own bar can be reached.
ScreenPoint centred_in(const Rect& area, long outer_width, long outer_height) {
  return {area.x + std::max(0L, (area.width - outer_width) / 2),
          area.y + std::max(0L, (area.height - outer_height) / 2)};
}

}  // namespace

Expected<ScreenPoint, std::string> centred_origin(const std::string& display_name, int width, int height) {
  const char* name = display_name.empty() ? nullptr : display_name.c_str();
  Display* display = XOpenDisplay(name);
  if (!display) {
    const char* shown = name ? name : std::getenv("DISPLAY");
    return fail("cannot open the X display \"" + std::string(shown ? shown : "") + "\"");
  }
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  ScreenPoint origin;
  {
    XErrorTrap trap(display, "centred_origin");
    if (XGetWindowAttributes(display, root, &attributes)) {
      origin = centred_in(work_area(display, root, attributes), width, height);
    }
    (void)trap.check();
  }
  XCloseDisplay(display);
  return origin;
}

X11Window::X11Window(Display* display, unsigned long window, X11Options options)
    : display_(display), window_(window), options_(std::move(options)) {}

X11Window::~X11Window() {
  {
    std::lock_guard control(drag_control_);
    stop_drag();
  }
  XCloseDisplay(display_);
}

void X11Window::stop_drag() {
  {
    std::lock_guard stop(drag_mutex_);
    drag_stop_ = true;
  }
  drag_stop_signal_.notify_all();
  if (drag_thread_.joinable()) drag_thread_.join();
}

Expected<std::unique_ptr<X11Window>, std::string> X11Window::find(const WindowQuery& query,
                                                                  X11Options options) {
  if (!query.pid && query.wm_class.empty())
    return fail(std::string("a window query needs a pid or a WM_CLASS"));
  const char* name = options.display.empty() ? nullptr : options.display.c_str();
  Display* display = XOpenDisplay(name);
  if (!display) {
    const char* shown = name ? name : std::getenv("DISPLAY");
    return fail("cannot open the X display \"" + std::string(shown ? shown : "") + "\"");
  }
  int attempts = std::max(options.find_attempts, 1);
  for (int i = 0; i < attempts; ++i) {
    std::optional<Window> found;
    {
      XErrorTrap trap(display, "searching for the browser window");
      found = x11::search_window(display, query);
      (void)trap.check();  // a window that vanished mid-search is simply not found
    }
    if (found) return std::unique_ptr<X11Window>(new X11Window(display, *found, std::move(options)));
    if (i + 1 < attempts) std::this_thread::sleep_for(options.find_interval);
  }
  XCloseDisplay(display);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(options.find_interval * (attempts - 1));
  return fail("no mapped window with " + describe(query) + " appeared within " +
              std::to_string(waited.count()) + " ms");
}

WindowResult X11Window::set_frameless() {
  std::lock_guard lock(mutex_);
  XErrorTrap trap(display_, "set_frameless");
  Atom hints_atom = atom(display_, "_MOTIF_WM_HINTS");
  auto present = x11::read_property32(display_, window_, hints_atom, 5);
  MotifHints hints = frameless_motif_hints(present ? std::span(present->items) : std::span<unsigned long>());
  // The property is typed by its own name; window managers look for exactly that.
  XChangeProperty(display_, window_, hints_atom, hints_atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints.data()), static_cast<int>(hints.size()));
  return trap.check();
}

WindowResult X11Window::set_class(const std::string& name) {
  std::lock_guard lock(mutex_);
  XErrorTrap trap(display_, "set_class");
  XClassHint hint{const_cast<char*>(name.c_str()), const_cast<char*>(name.c_str())};
  XSetClassHint(display_, window_, &hint);
  return trap.check();
}

WindowResult X11Window::set_min_size(int width, int height) {
  if (width < 1 || height < 1) {
    return fail("a minimum size of " + std::to_string(width) + "x" + std::to_string(height) +
                " is not positive");
  }
  std::lock_guard lock(mutex_);
  XErrorTrap trap(display_, "set_min_size");
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return fail(std::string("set_min_size: out of memory"));
  long supplied = 0;
  // Keep what the browser put there (its position and gravity hints) and change only the minimum.
  if (!XGetWMNormalHints(display_, window_, hints, &supplied)) hints->flags = 0;
  hints->flags |= PMinSize;
  hints->min_width = width;
  hints->min_height = height;
  XSetWMNormalHints(display_, window_, hints);
  XFree(hints);
  return trap.check();
}

WindowResult X11Window::centre() {
  std::lock_guard lock(mutex_);
  XErrorTrap trap(display_, "centre");
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window_, &attributes)) {
    if (auto gone = trap.check(); !gone) return gone;
    return fail(std::string("centre: the window has no attributes"));
  }
  Rect area = work_area(display_, attributes.root, attributes);
  // A frame that the window manager still draws counts into the size that is centred.
  Frame frame = frame_of(display_, window_);
  long outer_width = attributes.width + 2L * attributes.border_width + frame.left + frame.right;
  long outer_height = attributes.height + 2L * attributes.border_width + frame.top + frame.bottom;
  auto [x, y] = centred_in(area, outer_width, outer_height);
  if (frame.static_gravity) {
    x += frame.left;
    y += frame.top;
  }
  XMoveWindow(display_, window_, static_cast<int>(x), static_cast<int>(y));
  return trap.check();
}

WindowResult X11Window::set_icon(std::span<const IconImage> images) {
  auto data = net_wm_icon_data(images);
  if (!data) return fail("set_icon: " + data.error());
  std::lock_guard lock(mutex_);
  long max_words = XExtendedMaxRequestSize(display_);
  if (max_words == 0) max_words = XMaxRequestSize(display_);
  if (static_cast<long>(data->size()) + kChangePropertyHeader > max_words) {
    return fail("set_icon: " + std::to_string(data->size()) +
                " values are more than this X server takes in one request");
  }
  XErrorTrap trap(display_, "set_icon");
  XChangeProperty(display_, window_, atom(display_, "_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
  return trap.check();
}

WindowResult X11Window::start_move() {
  return start_drag(std::nullopt, "start_move");
}

WindowResult X11Window::start_resize(ResizeEdge edge) {
  return start_drag(edge, "start_resize");
}

void X11Window::finish_drag() {
  std::lock_guard control(drag_control_);
  if (drag_thread_.joinable()) drag_thread_.join();
}

std::optional<PointerSample> X11Window::pointer() {
  if (options_.pointer_probe) return options_.pointer_probe();
  Window root = None;
  Window child = None;
  int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &window_x,
                     &window_y, &buttons)) {
    return std::nullopt;
  }
  return PointerSample{root_x, root_y, (buttons & Button1Mask) != 0};
}

WindowResult X11Window::start_drag(std::optional<ResizeEdge> edge, const char* operation) {
  std::lock_guard control(drag_control_);
  // A new press ends whatever drag is left; that one's button has come up already.
  stop_drag();

  std::lock_guard lock(mutex_);
  auto at = pointer();
  if (!at) return fail(std::string(operation) + ": the pointer is on another screen");
  // Started after the button came up, a drag would glue the window to the pointer until the next click.
  if (!at->button_held) return {};
  if (options_.drag_mode == DragMode::window_manager) return send_move_resize(edge, *at, operation);
  return start_host_drag(edge, *at, operation);
}

WindowResult X11Window::send_move_resize(std::optional<ResizeEdge> edge, PointerSample at,
                                         const char* operation) {
  XErrorTrap trap(display_, operation);
  Window root = DefaultRootWindow(display_);
  Atom move_resize = atom(display_, "_NET_WM_MOVERESIZE");
  if (!x11::has_atom(x11::read_property32(display_, root, atom(display_, "_NET_SUPPORTED")), move_resize)) {
    return fail(std::string(operation) + ": the window manager does not support _NET_WM_MOVERESIZE");
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = move_resize;
  event.xclient.format = 32;
  event.xclient.data.l[0] = at.x;
  event.xclient.data.l[1] = at.y;
  event.xclient.data.l[2] = edge ? static_cast<long>(*edge) : kMoveAction;
  event.xclient.data.l[3] = Button1;
  event.xclient.data.l[4] = kSourceApplication;
  // The manager has to grab the pointer for the drag; a grab of ours would stop it.
  XUngrabPointer(display_, CurrentTime);
  XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  return trap.check();
}

WindowResult X11Window::start_host_drag(std::optional<ResizeEdge> edge, PointerSample at,
                                        const char* operation) {
  XErrorTrap trap(display_, operation);
  XWindowAttributes attributes{};
  int origin_x = 0, origin_y = 0;
  Window child = None;
  bool known = XGetWindowAttributes(display_, window_, &attributes) &&
               XTranslateCoordinates(display_, window_, attributes.root, 0, 0, &origin_x, &origin_y, &child);
  Frame frame = frame_of(display_, window_);
  XSizeHints hints{};
  long supplied = 0;
  bool has_hints = XGetWMNormalHints(display_, window_, &hints, &supplied);
  if (auto ok = trap.check(); !ok) return ok;
  if (!known) return fail(std::string(operation) + ": the window has no geometry");

  WindowRect start{origin_x, origin_y, attributes.width, attributes.height};
  if (!frame.static_gravity) {
    start.x -= frame.left;
    start.y -= frame.top;
  }
  long min_width = has_hints && (hints.flags & PMinSize) ? hints.min_width : 1;
  long min_height = has_hints && (hints.flags & PMinSize) ? hints.min_height : 1;
  {
    std::lock_guard stop(drag_mutex_);
    drag_stop_ = false;
  }
  drag_thread_ = std::thread([this, start, at, edge, min_width, min_height] {
    follow_pointer(start, at, edge, min_width, min_height);
  });
  return {};
}

void X11Window::follow_pointer(WindowRect start, PointerSample from, std::optional<ResizeEdge> edge,
                               long min_width, long min_height) {
  auto deadline = std::chrono::steady_clock::now() + kMaxDrag;
  WindowRect shown = start;
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::unique_lock wait(drag_mutex_);
      if (drag_stop_signal_.wait_for(wait, options_.drag_interval, [this] { return drag_stop_; })) return;
    }
    std::lock_guard lock(mutex_);
    auto at = pointer();
    if (!at || !at->button_held) return;
    WindowRect next = dragged_rect(start, edge, at->x - from.x, at->y - from.y, min_width, min_height);
    if (next == shown) continue;
    XErrorTrap trap(display_, "drag");
    if (edge) {
      XMoveResizeWindow(display_, window_, static_cast<int>(next.x), static_cast<int>(next.y),
                        static_cast<unsigned>(next.width), static_cast<unsigned>(next.height));
    } else {
      XMoveWindow(display_, window_, static_cast<int>(next.x), static_cast<int>(next.y));
    }
    if (!trap.check()) return;  // the window is gone
    shown = next;
  }
}

Expected<bool, std::string> X11Window::is_maximized() {
  std::lock_guard lock(mutex_);
  XErrorTrap trap(display_, "is_maximized");
  auto state = x11::read_property32(display_, window_, atom(display_, "_NET_WM_STATE"));
  bool maximized = x11::has_atom(state, atom(display_, "_NET_WM_STATE_MAXIMIZED_VERT")) &&
                   x11::has_atom(state, atom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  if (auto ok = trap.check(); !ok) return fail(ok.error());
  return maximized;
}

}  // namespace korvel::shell
