/*
 * Dresses the browser's window before its first map, over an X connection of its own. start()
 * listens on the root window, then follow() records the process and starts the thread that runs
 * run(). New windows and changed properties lead to give_look(); the first map of a browser window
 * sets the two flags under the mutex, wakes wait_mapped() and ends the loop. Once follow() has
 * run, only that thread uses the connection, until the destructor has joined it.
 */
#include "shell/window/x11_map_watch.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/window/motif_hints.hpp"
#include "shell/window/x11_error_trap.hpp"
#include "shell/window/x11_properties.hpp"

namespace korvel::shell {
namespace {

// The poll does not wake for stop_, so this bounds how long the destructor waits for the thread.
constexpr int kPollMs = 20;

Atom atom(Display* display, const char* name) {
  return XInternAtom(display, name, False);
}

struct ClassNames {
  std::string name;
  std::string class_name;
};

// Copies both strings before freeing Xlib's own; a null part becomes an empty string.
std::optional<ClassNames> class_of(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return std::nullopt;
  ClassNames names{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return names;
}

// Only the parent is wanted, but Xlib also allocates the list of children, which has to be freed.
// On failure the nullopt equals no window, so give_look() leaves such a window alone.
std::optional<Window> parent_of(Display* display, Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
  if (children) XFree(children);
  return parent;
}

// The pixel value of an RGB colour in the window's visual; a 32-bit visual's alpha bits all set (opaque).
unsigned long pixel_for(const XWindowAttributes& attributes, std::uint32_t rgb) {
  const Visual* visual = attributes.visual;
  // Scales 0 to 255 onto the width of the mask, rounding to the nearest step. With mask 0xF800 the
  // shift is 11 and max is 31, so 128 becomes (3968 + 127) / 255 = 16, placed as 0x8000. A zero
  // mask returns early, as the search for its lowest set bit would not end.
  const auto channel = [](unsigned long mask, std::uint32_t value) {
    if (mask == 0) return 0ul;
    int shift = 0;
    while (!((mask >> shift) & 1ul))
      ++shift;
    const unsigned long max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
  };
  unsigned long pixel = channel(visual->red_mask, (rgb >> 16) & 0xFF) |
                        channel(visual->green_mask, (rgb >> 8) & 0xFF) |
                        channel(visual->blue_mask, rgb & 0xFF);
  if (attributes.depth == 32) {
    pixel |= 0xFFFFFFFFul & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
  }
  return pixel;
}

// The decorations value is the third item, so a shorter property cannot count as frameless, nor
// can a missing one.
bool is_frameless(const std::optional<x11::Property32>& hints) {
  return hints && hints->items.size() >= 3 && (hints->items[kMotifFlags] & kMotifHintsDecorations) &&
         hints->items[kMotifDecorations] == 0;
}

}  // namespace

Expected<std::unique_ptr<X11MapWatch>, std::string> X11MapWatch::start(const std::string& display_name,
                                                                       FirstLook look) {
  if (look.wm_class.empty()) return fail(std::string("a map watch needs the browser's WM_CLASS"));
  const char* name = display_name.empty() ? nullptr : display_name.c_str();
  Display* display = XOpenDisplay(name);
  if (!display) {
    const char* shown = name ? name : std::getenv("DISPLAY");
    return fail("cannot open the X display \"" + std::string(shown ? shown : "") + "\"");
  }
  // The sync makes the server take the selection before start() returns, so a browser spawned
  // afterwards cannot create a window unnoticed. Events arriving before follow() wait on the
  // connection.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  return std::unique_ptr<X11MapWatch>(new X11MapWatch(display, std::move(look)));
}

X11MapWatch::X11MapWatch(Display* display, FirstLook look) : display_(display), look_(std::move(look)) {}

// The thread must be joined before the connection it reads from is closed.
X11MapWatch::~X11MapWatch() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  XCloseDisplay(display_);
}

// The pid is stored before the thread starts, so the thread reads it without a lock. A second call
// changes nothing.
void X11MapWatch::follow(pid_t browser_pid) {
  if (thread_.joinable()) return;
  pid_ = browser_pid;
  thread_ = std::thread([this] { run(); });
}

// False covers both a timeout and a map without the full look. A map that came before the call is
// seen at once, since the predicate is tested before sleeping.
bool X11MapWatch::wait_mapped(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  mapped_signal_.wait_for(lock, limit, [this] { return mapped_; });
  return mapped_ && look_held_;
}

void X11MapWatch::run() {
  const int fd = ConnectionNumber(display_);
  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      if (mapped_) return;
    }
    // Xlib may already have read events into its own queue, where poll() would not see them, so
    // the queue is asked first.
    if (XPending(display_) == 0) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, kPollMs);
      continue;
    }
    handle_next_event();
  }
}

void X11MapWatch::handle_next_event() {
  XEvent event{};
  XNextEvent(display_, &event);
  switch (event.type) {
    case CreateNotify: {
      const XCreateWindowEvent& created = event.xcreatewindow;
      if (created.override_redirect || created.parent != DefaultRootWindow(display_)) return;
      {
        // The inner block ends this trap before give_look() takes its own: both need the same
        // non-recursive lock, and nesting them would deadlock.
        XErrorTrap trap(display_, "watching a new window");
        XSelectInput(display_, created.window, PropertyChangeMask | StructureNotifyMask);
        (void)trap.check();
      }
      // The browser may have named it before our selection took effect.
      give_look(created.window);
      return;
    }
    // The writes of give_look() come back here as events too. That settles, because it writes a
    // property only when its value differs from the wanted one.
    case PropertyNotify: {
      const Atom changed = event.xproperty.atom;
      if (event.xproperty.state == PropertyNewValue &&
          (changed == XA_WM_CLASS || changed == atom(display_, "_MOTIF_WM_HINTS") ||
           changed == atom(display_, "_NET_WM_PID"))) {
        give_look(event.xproperty.window);
      }
      return;
    }
    case MapNotify: {
      if (event.xmap.event != event.xmap.window) return;  // the same map, as seen from the parent
      const bool held = has_look(event.xmap.window);
      // A browser window that lacks the look still ends the watch, with look_held_ false; maps of
      // other windows are ignored.
      if (!held && !is_ours_mapped(event.xmap.window)) return;
      std::lock_guard lock(mutex_);
      mapped_ = true;
      look_held_ = held;
      mapped_signal_.notify_all();
      return;
    }
    default:
      return;
  }
}

// Callers hold an XErrorTrap: the window may go at any moment.
bool X11MapWatch::is_ours(unsigned long window) {
  auto pid = x11::read_property32(display_, window, atom(display_, "_NET_WM_PID"), 1);
  if (!pid || pid->type != XA_CARDINAL || pid->items.size() != 1 ||
      pid->items[0] != static_cast<unsigned long>(pid_)) {
    return false;
  }
  const auto names = class_of(display_, window);
  return names && (names->class_name == look_.wm_class || names->name == look_.wm_class);
}

// Stricter than is_ours(): both halves of the class must match, and the frame hints too if
// frameless is wanted. The background is not checked. An X error on the way counts as no look.
bool X11MapWatch::has_look(unsigned long window) {
  XErrorTrap trap(display_, "reading the mapped window");
  bool held = is_ours(window);
  if (held && look_.frameless)
    held = is_frameless(x11::read_property32(display_, window, atom(display_, "_MOTIF_WM_HINTS"), 5));
  if (held) {
    const auto names = class_of(display_, window);
    held = names && names->name == look_.wm_class && names->class_name == look_.wm_class;
  }
  return trap.check() && held;
}

bool X11MapWatch::is_ours_mapped(unsigned long window) {
  XErrorTrap trap(display_, "reading the mapped window");
  const bool ours = is_ours(window);
  return trap.check() && ours;
}

// With the server grabbed no other client's request runs in between, and window managers grab it themselves
// while they take a window on: the manager sees the window either before all of this or after all of it.
// The browser sets its own hints more than once before it maps the window, so this runs on every change.
void X11MapWatch::give_look(unsigned long window) {
  if (pid_ <= 0) return;
  // Taken before the grab: waiting for the trap's lock while holding the server could stall a thread that
  // holds the lock and waits for the server.
  XErrorTrap trap(display_, "giving the window its first look");
  XGrabServer(display_);
  XWindowAttributes attributes{};
  // The attributes are filled in only if the first call succeeds, so it has to come first. A
  // window that is mapped, or no longer a direct child of the root, may already be in the
  // manager's hands and is left as it is.
  const bool unmanaged = XGetWindowAttributes(display_, window, &attributes) &&
                         attributes.c_class == InputOutput && !attributes.override_redirect &&
                         attributes.map_state == IsUnmapped &&
                         parent_of(display_, window) == DefaultRootWindow(display_);
  if (unmanaged && is_ours(window)) {
    if (look_.frameless) {
      const Atom hints_atom = atom(display_, "_MOTIF_WM_HINTS");
      auto present = x11::read_property32(display_, window, hints_atom, 5);
      if (!is_frameless(present)) {
        MotifHints hints =
            frameless_motif_hints(present ? std::span(present->items) : std::span<unsigned long>());
        XChangeProperty(display_, window, hints_atom, hints_atom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(hints.data()), static_cast<int>(hints.size()));
      }
    }
    const auto names = class_of(display_, window);
    if (!names || names->name != look_.wm_class || names->class_name != look_.wm_class) {
      // XClassHint has non-const members, but XSetClassHint only reads them.
      XClassHint hint{const_cast<char*>(look_.wm_class.c_str()), const_cast<char*>(look_.wm_class.c_str())};
      XSetClassHint(display_, window, &hint);
    }
    if (look_.background) XSetWindowBackground(display_, window, pixel_for(attributes, *look_.background));
  }
  (void)trap.check();  // a window destroyed meanwhile needs no look
  // No path returns between grab and ungrab; a grab left behind would hold up every other client.
  XUngrabServer(display_);
  XFlush(display_);
}

}  // namespace korvel::shell
