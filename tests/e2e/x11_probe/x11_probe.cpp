// What a person at the screen would see of the host's window, for the end-to-end tests: the windows mapped on
// the display and the pixels under one of them. Reads $DISPLAY.
//
//   korvel-x11-probe windows            JSON: every mapped top-level window, with its geometry and class
//   korvel-x11-probe capture ID FILE    the screen under window ID as a binary PPM (P6)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

int usage() {
  std::fprintf(stderr, "usage: korvel-x11-probe windows | capture WINDOW FILE\n");
  return 2;
}

long pid_of(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count == 1) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul);
  }
  if (data) XFree(data);
  return pid;
}

int windows(Display* display) {
  Window root = DefaultRootWindow(display);
  Window up = None;
  Window* children = nullptr;
  unsigned int count = 0;
  json list = json::array();
  if (XQueryTree(display, root, &root, &up, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
      json w = {{"id", children[i]},
                {"x", a.x},
                {"y", a.y},
                {"width", a.width},
                {"height", a.height},
                {"override_redirect", a.override_redirect != 0},
                {"pid", pid_of(display, children[i])}};
      XClassHint hint{};
      if (XGetClassHint(display, children[i], &hint)) {
        w["class"] = {hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) {
        w["name"] = name;
        XFree(name);
      }
      list.push_back(std::move(w));
    }
  }
  if (children) XFree(children);
  std::printf("%s\n", list.dump().c_str());
  return 0;
}

int capture(Display* display, Window window, const char* file) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a)) return 1;
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return 1;
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << a.width << " " << a.height << "\n255\n";
  std::vector<char> row(static_cast<std::size_t>(a.width) * 3);
  for (int r = 0; r < a.height; ++r) {
    for (int c = 0; c < a.width; ++c) {
      const unsigned long p = XGetPixel(image, c, r);
      row[static_cast<std::size_t>(c) * 3] = static_cast<char>((p >> 16) & 0xFF);
      row[static_cast<std::size_t>(c) * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[static_cast<std::size_t>(c) * 3 + 2] = static_cast<char>(p & 0xFF);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  XDestroyImage(image);
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "korvel-x11-probe: cannot open the display\n");
    return 1;
  }
  const std::string command = argv[1];
  int status = 2;
  if (command == "windows" && argc == 2) {
    status = windows(display);
  } else if (command == "capture" && argc == 4) {
    status = capture(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), argv[3]);
  } else {
    status = usage();
  }
  XCloseDisplay(display);
  return status;
}
