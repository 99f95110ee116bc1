/*
 * Gives the window tests a second X connection, apart from the one the code under test uses, so
 * that a property or position counts only once the X server itself holds it. The fixture starts a
 * server, connects the client to its display and offers both to the test body; TearDown undoes
 * this in reverse. The helpers that create windows or write properties end in XSync, so their
 * effect is in place before the other connection looks.
 */
#pragma once
// The test's own X client: it plays the browser (a plain window with WM_CLASS and _NET_WM_PID), and where
// a test needs one, the window manager.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "xvfb_server.hpp"

namespace korvel::shell::testing {

inline constexpr const char* kTestClass = "korvel-zari-test";

struct WindowSpec {
  int width = 320;
  int height = 200;
  std::string wm_class = kTestClass;
  // Evaluated for each WindowSpec, so the window names the test process as its owner; nullopt
  // leaves the property out.
  std::optional<long> pid = getpid();
  bool map = true;
  bool override_redirect = false;
};

class X11TestClient {
 public:
  explicit X11TestClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~X11TestClient() {
    if (display_) XCloseDisplay(display_);
  }
  X11TestClient(const X11TestClient&) = delete;
  X11TestClient& operator=(const X11TestClient&) = delete;

  Display* display() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  Window create(const WindowSpec& spec = {}) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = spec.override_redirect;
    Window w = XCreateWindow(display_, root(), 0, 0, spec.width, spec.height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect, &attributes);
    XClassHint hint{const_cast<char*>("instance"), const_cast<char*>(spec.wm_class.c_str())};
    // Properties go on before the map, so whoever sees the window appear can already read its
    // class and process id.
    XSetClassHint(display_, w, &hint);
    if (spec.pid) set_cardinals(w, "_NET_WM_PID", {static_cast<unsigned long>(*spec.pid)});
    if (spec.map) XMapWindow(display_, w);
    XSync(display_, False);
    return w;
  }

  void set_cardinals(Window w, const char* property, const std::vector<unsigned long>& values) {
    // Format 32 means an array of C long to Xlib, even where long has 64 bits, hence the unsigned
    // long elements.
    XChangeProperty(display_, w, atom(property), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    XSync(display_, False);
  }

  void set_atoms(Window w, const char* property, const std::vector<const char*>& names) {
    std::vector<Atom> atoms;
    for (const char* n : names)
      atoms.push_back(atom(n));
    XChangeProperty(display_, w, atom(property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    XSync(display_, False);
  }

  struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned long> items;
  };

  Property read(Window w, const char* property) {
    Property out;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 2^20 units of 32 bits and does not delete the property. A missing property
    // leaves type None, format 0 and no items.
    XGetWindowProperty(display_, w, atom(property), 0, 1L << 20, False, AnyPropertyType, &out.type,
                       &out.format, &count, &after, &data);
    if (data && out.format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);  // sign-extended by Xlib
      // The mask undoes the sign extension: where long has 64 bits, 0xFF132B46 arrives as
      // 0xFFFFFFFFFF132B46 and is stored as 0xFF132B46.
      for (unsigned long i = 0; i < count; ++i)
        out.items.push_back(values[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return out;
  }

  XWindowAttributes attributes(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    return a;
  }

 private:
  Display* display_;
};

// Each test gets its own server, so nothing a test leaves behind (root properties, a fake window manager)
// reaches the next.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed";
    server_.emplace();
    ASSERT_FALSE(server_->display().empty()) << server_->error();
    client_.emplace(server_->display());
    ASSERT_NE(client_->display(), nullptr) << "cannot connect to " << server_->display();
  }
  void TearDown() override {
    // The connection has to close while the server still runs: closing it on a dead server raises
    // an Xlib I/O error, which by default ends the process. After a skip both optionals are empty
    // and the resets do nothing.
    client_.reset();
    server_.reset();
  }

  const std::string& display_name() const { return server_->display(); }
  X11TestClient& client() { return *client_; }

 private:
  std::optional<XvfbServer> server_;
  std::optional<X11TestClient> client_;
};

}  // namespace korvel::shell::testing
