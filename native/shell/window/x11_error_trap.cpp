#include "shell/window/x11_error_trap.hpp"

#include <X11/Xlib.h>

namespace korvel::shell {
namespace {

std::mutex g_trap_mutex;
// Only touched while g_trap_mutex is held by the one live trap, or by the handler that Xlib calls from
// within that trap's own requests.
Display* g_trapped = nullptr;
int g_first_error = Success;
int g_first_request = 0;
XErrorHandler g_previous = nullptr;

int record_error(Display* display, XErrorEvent* event) {
  if (display != g_trapped) return g_previous ? g_previous(display, event) : 0;
  if (g_first_error == Success) {
    g_first_error = event->error_code;
    g_first_request = event->request_code;
  }
  return 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display, const char* operation)
    : lock_(g_trap_mutex), display_(display), operation_(operation) {
  XSync(display_, False);  // errors of earlier requests are not this operation's
  g_trapped = display_;
  g_first_error = Success;
  g_previous = XSetErrorHandler(record_error);
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(g_previous);
  g_trapped = nullptr;
}

Expected<void, std::string> XErrorTrap::check() {
  XSync(display_, False);
  if (g_first_error == Success) return {};
  char text[128] = {};
  XGetErrorText(display_, g_first_error, text, sizeof text);
  std::string message =
      std::string(operation_) + ": X error " + text + " (request " + std::to_string(g_first_request) + ")";
  g_first_error = Success;
  return fail(std::move(message));
}

}  // namespace korvel::shell
