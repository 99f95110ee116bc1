// The shell as the application configures it, headful under an X server of the test's own, with the test in
// the window manager's place: how the window is first mapped, and what real keys and mouse buttons (sent
// through the X server's XTEST extension, as a keyboard and a mouse would) do to the page. Skipped where no
// Chromium or Xvfb is installed.

#ifdef KORVEL_TEST_HOOKS

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_shell_config.hpp"
#include "shell/chromium/browser_profile.hpp"
#include "shell/chromium/devtools_client.hpp"
#include "shell/chromium/json_fields.hpp"
#include "shell/chromium/test_driver.hpp"
#include "shell/host/shell.hpp"
#include "support/temp_dir.hpp"
#include "xvfb_server.hpp"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/XF86keysym.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace korvel::shell::chromium {
namespace {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

// The window as the manager met it at its first map request, and whether it moved after it was mapped.
struct FirstMap {
  std::vector<unsigned long> motif;
  std::string name;
  std::string class_name;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  unsigned long pixel = 0;  // the middle of the window right after the map, before the browser drew it
  int map_requests = 0;
  bool moved_after_map = false;
};

// A window manager that places nothing: it grants every map and configure request as asked, and notes how
// the browser's window came.
class RecordingManager {
 public:
  // Selecting SubstructureRedirectMask on the root makes this client the window manager: the
  // server sends map and configure requests here instead of carrying them out. XSync makes sure
  // the selection is in force before the constructor returns, so a browser started afterwards
  // cannot map a window unseen. From then on only the thread uses the connection, until it is
  // joined.
  explicit RecordingManager(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) return;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display_, False);
    thread_ = std::thread([this] { run(); });
  }
  // Joins before closing, since the thread uses the connection until it has seen stop_; the 10 ms
  // poll in run keeps that wait short.
  ~RecordingManager() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  FirstMap seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  // XNextEvent would block with no event, and stop_ would go unnoticed, so it is called only when
  // XPending has one. XPending also looks in Xlib's own queue, which a poll of the socket alone
  // would miss.
  void run() {
    while (!stop_) {
      if (XPending(display_) == 0) {
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&p, 1, 10);
        continue;
      }
      XEvent event{};
      XNextEvent(display_, &event);
      if (event.type == MapRequest) {
        on_map(event.xmaprequest.window);
      } else if (event.type == ConfigureRequest) {
        on_configure(event.xconfigurerequest);
      }
    }
  }

  bool is_browser(Window w) {
    XClassHint hint{};
    if (!XGetClassHint(display_, w, &hint)) return false;
    const bool ours = hint.res_class && std::string(hint.res_class) == "korvel-zari";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return ours;
  }

  // Reads the hints, class and geometry while the window is still unmapped, so they show what the
  // browser asked for in advance, then maps it and samples one pixel. Windows of another class are
  // mapped and left out of the record.
  void on_map(Window w) {
    if (!is_browser(w)) {
      XMapWindow(display_, w);
      return;
    }
    FirstMap first;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    // The length of 5 is in 32-bit units, the whole of a Motif hint. A window without the property
    // leaves count at 0 and motif empty.
    XGetWindowProperty(display_, w, motif, 0, 5, False, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    // Xlib hands out format 32 data as an array of C longs, 8 bytes each on 64-bit Linux, so it is
    // read as unsigned long; the mask keeps the 32 bits that belong to the property.
    for (unsigned long i = 0; data && format == 32 && i < count; ++i)
      first.motif.push_back(reinterpret_cast<unsigned long*>(data)[i] & 0xFFFFFFFFul);
    if (data) XFree(data);
    XClassHint hint{};
    if (XGetClassHint(display_, w, &hint)) {
      first.name = hint.res_name ? hint.res_name : "";
      first.class_name = hint.res_class ? hint.res_class : "";
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    first.x = a.x;
    first.y = a.y;
    first.width = a.width;
    first.height = a.height;
    XMapWindow(display_, w);
    // Waits until the server has handled the map, which paints the window's background, so that
    // the image below is taken from a mapped window. For 1152 by 748 it is the pixel at 576, 374.
    XSync(display_, False);
    if (XImage* image = XGetImage(display_, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap)) {
      first.pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
      XDestroyImage(image);
    }
    std::lock_guard lock(mutex_);
    // The first request fills seen_ and mapped_; later ones only raise the count. A second map
    // thus leaves the first geometry in place with map_requests at 2.
    first.map_requests = seen_.map_requests + 1;
    if (seen_.map_requests == 0) {
      seen_ = first;
      mapped_ = w;
    } else {
      seen_.map_requests = first.map_requests;
    }
  }

  // Grants the request as it came: value_mask tells XConfigureWindow which fields of changes
  // count, and the others are ignored. A move is noted only for the window on_map has recorded,
  // when the request names a position that differs from the first, so a resize or a repeat of the
  // same place is no move.
  void on_configure(const XConfigureRequestEvent& request) {
    XWindowChanges changes{request.x,     request.y,     request.width, request.height, request.border_width,
                           request.above, request.detail};
    XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask), &changes);
    std::lock_guard lock(mutex_);
    if (request.window == mapped_ && (request.value_mask & (CWX | CWY)) &&
        (request.x != seen_.x || request.y != seen_.y)) {
      seen_.moved_after_map = true;
    }
  }

  Display* display_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  FirstMap seen_;
  Window mapped_ = None;
};

// The X server's XTEST extension, loaded at run time: Chromium needs its library, its header is not
// installed everywhere.
class FakeInput {
 public:
  // Without the library or one of its functions a pointer stays null and ok() is false. move_to,
  // chord and click call the pointers unchecked, so ok() must be asked first.
  explicit FakeInput(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    library_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (!library_) return;
    key_ = reinterpret_cast<KeyFn>(dlsym(library_, "XTestFakeKeyEvent"));
    button_ = reinterpret_cast<ButtonFn>(dlsym(library_, "XTestFakeButtonEvent"));
    motion_ = reinterpret_cast<MotionFn>(dlsym(library_, "XTestFakeMotionEvent"));
  }
  // The connection is closed first: the extension's library hooks itself into the closing of a
  // display, and those hooks must still be loaded then.
  ~FakeInput() {
    if (display_) XCloseDisplay(display_);
    if (library_) dlclose(library_);
  }
  bool ok() const { return display_ && key_ && button_ && motion_; }

  void move_to(int x, int y) {
    motion_(display_, -1, x, y, 0);
    XSync(display_, False);
  }
  // Presses the keys in order and releases them in reverse, as a chord. False when a key has no keycode.
  bool chord(std::initializer_list<KeySym> keys) {
    // Looks up all keycodes before the first press, so a missing key leaves nothing held down.
    // Ctrl+Shift+= is pressed as Control, Shift, equal and released as equal, Shift, Control.
    std::vector<KeyCode> codes;
    for (KeySym k : keys) {
      const KeyCode code = XKeysymToKeycode(display_, k);
      if (code == 0) return false;
      codes.push_back(code);
    }
    for (KeyCode c : codes)
      key_(display_, c, True, 0);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
      key_(display_, *it, False, 0);
    XSync(display_, False);
    return true;
  }
  void click(unsigned button, std::optional<KeySym> held = std::nullopt) {
    const KeyCode modifier = held ? XKeysymToKeycode(display_, *held) : 0;
    if (modifier) key_(display_, modifier, True, 0);
    button_(display_, button, True, 0);
    button_(display_, button, False, 0);
    if (modifier) key_(display_, modifier, False, 0);
    XSync(display_, False);
  }

 private:
  using KeyFn = int (*)(Display*, unsigned, Bool, unsigned long);
  using ButtonFn = int (*)(Display*, unsigned, Bool, unsigned long);
  using MotionFn = int (*)(Display*, int, int, int, unsigned long);
  Display* display_;
  void* library_ = nullptr;
  KeyFn key_ = nullptr;
  ButtonFn button_ = nullptr;
  MotionFn motion_ = nullptr;
};

struct Seen {
  bool rendered = false;
  json zoom_after;  // devicePixelRatio after each zoom input
  json after_history;
  // Labels of inputs that chord could not send. The test demands that it is empty, since an input
  // never sent would pass as harmless.
  std::vector<std::string> skipped;
};

asio::awaitable<json> evaluate(DevtoolsClient& client, const std::string& session, std::string expression) {
  json params = {{"expression", expression}, {"returnByValue", true}, {"allowUnsafeEvalBlockedByCSP", false}};
  auto r = co_await client.call("Runtime.evaluate", std::move(params), session);
  if (!r) co_return json();
  const json* result = json_member(*r, "result");
  co_return result && result->contains("value") ? (*result)["value"] : json();
}

// Waits on a timer rather than sleeping, so the executor stays free for the client's other work.
asio::awaitable<void> pause(DevtoolsClient& client, std::chrono::milliseconds d) {
  asio::steady_timer timer(client.executor(), d);
  co_await timer.async_wait(asio::use_awaitable);
}

// Waits for the page, sends the zoom inputs and then the history inputs, reading the page after
// each, and closes the page target at the end, which lets shell.run return.
asio::awaitable<void> drive(DevtoolsClient& client, std::string session, FakeInput& input, Seen& seen) {
  for (int i = 0; i < 200 && !seen.rendered; ++i) {
    seen.rendered =
        co_await evaluate(client, session,
                          "document.readyState === 'complete' && !!document.getElementById('root') &&"
                          " document.getElementById('root').childElementCount > 0") == true;
    if (!seen.rendered) co_await pause(client, 50ms);
  }
  // The pointer over the page, where a wheel turns and where the keyboard's focus follows it.
  input.move_to(kScreenWidth / 2, kScreenHeight / 2);
  co_await pause(client, 300ms);

  // Both directions, with the ratio read after every input: a look only at the end could miss a
  // zoom in that a zoom out had undone.
  const struct {
    const char* name;
    std::initializer_list<KeySym> keys;
  } zoom_keys[] = {
      {"Ctrl+=", {XK_Control_L, XK_equal}},
      {"Ctrl+Shift+=", {XK_Control_L, XK_Shift_L, XK_equal}},
      {"Ctrl+keypad +", {XK_Control_L, XK_KP_Add}},
      {"Ctrl+-", {XK_Control_L, XK_minus}},
      {"Ctrl+keypad -", {XK_Control_L, XK_KP_Subtract}},
  };
  seen.zoom_after = json::object();
  for (const auto& k : zoom_keys) {
    if (!input.chord(k.keys)) seen.skipped.push_back(k.name);
    co_await pause(client, 250ms);
    seen.zoom_after[k.name] = co_await evaluate(client, session, "window.devicePixelRatio");
  }
  // X reports a wheel step as a button press; Button4 is a step up, which with Ctrl zooms in by
  // default.
  input.click(Button4, XK_Control_L);  // Ctrl+wheel
  co_await pause(client, 250ms);
  seen.zoom_after["Ctrl+wheel"] = co_await evaluate(client, session, "window.devicePixelRatio");

  // Each of the history inputs, with a mark that a reload of the page would lose.
  seen.after_history = json::object();
  // The mark lives on the window object, so a fresh document lacks it: the same document answers
  // with its address, another with 'reloaded'. The 700 ms give a navigation time to take place
  // before the page is asked.
  const auto history = [&](const char* name, auto&& act) -> asio::awaitable<void> {
    co_await evaluate(client, session, "window.marker = 7; 1");
    if (!act()) seen.skipped.push_back(name);
    co_await pause(client, 700ms);
    seen.after_history[name] =
        co_await evaluate(client, session, "window.marker === 7 ? location.href : 'reloaded'");
  };
  co_await history("Alt+Left", [&] { return input.chord({XK_Alt_L, XK_Left}); });
  co_await history("Alt+Right", [&] { return input.chord({XK_Alt_L, XK_Right}); });
  co_await history("Back key", [&] { return input.chord({XF86XK_Back}); });
  // click returns nothing, so the comma expression supplies the true that history expects. Buttons
  // 8 and 9 are the usual back and forward buttons of a mouse under X.
  co_await history("mouse back", [&] { return input.click(8), true; });
  co_await history("mouse forward", [&] { return input.click(9), true; });

  json none = json::object();
  std::string target;
  if (auto targets = co_await client.call("Target.getTargets", std::move(none))) {
    for (const auto& info : (*targets)["targetInfos"]) {
      if (info["type"] == "page") target = info["targetId"];
    }
  }
  json close = {{"targetId", target}};
  co_await client.call("Target.closeTarget", std::move(close));
}

class ScopedDisplay {
 public:
  explicit ScopedDisplay(const std::string& display) {
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
    ::setenv("DISPLAY", display.c_str(), 1);
  }
  ~ScopedDisplay() {
    if (saved_)
      ::setenv("DISPLAY", saved_->c_str(), 1);
    else
      ::unsetenv("DISPLAY");
  }

 private:
  // Empty when DISPLAY was not set, so that the destructor removes the variable instead of leaving
  // an empty value behind.
  std::optional<std::string> saved_;
};

TEST(AppWindow, OpensOnceAsConfiguredAndKeysAndButtonsNeitherZoomNorLeaveThePage) {
  if (!find_browser({})) GTEST_SKIP() << "no Chromium installed";
  if (!testing::XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed";
  // Declared before the manager and the input and so destroyed after them, once they have closed
  // their connections to it.
  testing::XvfbServer server(kScreenWidth, kScreenHeight);
  ASSERT_FALSE(server.display().empty()) << server.error();
  RecordingManager manager(server.display());
  ASSERT_TRUE(manager.ok());
  FakeInput input(server.display());
  ASSERT_TRUE(input.ok()) << "no XTEST: libXtst.so.6 or the extension is missing";

  korvel::testing::TempDir dir;
  ScopedDisplay display(server.display());  // the frame and the browser use the test's server
  app::WindowConfig main = app::kMainWindow;
  main.decorations = false;  // as start-up leaves the window "main"
  ShellConfig config = app::app_shell_config(dir.path(), main);
  ASSERT_NE(config.native_window, nullptr);
  config.remote_host.clear();  // a test reaches nothing but loopback
  config.engine_log = dir.path() / "browser.log";
  Seen seen;
  config.test.on_navigated = [&](TestDriver& driver) {
    DevtoolsClient& client = driver.client;
    const std::string session = driver.page_session;
    asio::co_spawn(
        client.executor(),
        [&client, session, &input, &seen]() -> asio::awaitable<void> {
          co_await drive(client, session, input, seen);
        },
        asio::detached);
  };

  Shell shell;
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  // Closes the shell if it is still running after 90 seconds. finished is set under the mutex and
  // tested by the wait's predicate, so a notification that comes before the wait is not lost, and
  // a normal run need not sit out the time. The join keeps the captured locals alive until the
  // thread is done.
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, 90s, [&] { return finished; })) shell.request_close();
  });
  const int status = shell.run(
      std::move(config),
      [](Call& call) {
        if (call.command != "restore_session") return false;
        call.responder.respond(Answer::json("null"));
        return true;
      },
      nullptr);
  {
    std::lock_guard lock(m);
    finished = true;
  }
  cv.notify_all();
  watchdog.join();

  EXPECT_EQ(status, kExitClosed);
  EXPECT_TRUE(seen.rendered);
  EXPECT_TRUE(seen.skipped.empty()) << json(seen.skipped).dump() << " had no key on this server";

  // Once, in the middle of the screen, without a frame, named as the application, in its colour.
  const FirstMap first = manager.seen();
  EXPECT_EQ(first.map_requests, 1);
  // The fields are flags, functions, decorations, input mode and status: flags 2 says that only
  // the decorations field counts, and its 0 asks for no frame.
  EXPECT_EQ(first.motif, (std::vector<unsigned long>{2, 0, 0, 0, 0}));
  EXPECT_EQ(first.name, "korvel-zari");
  EXPECT_EQ(first.class_name, "korvel-zari");
  EXPECT_EQ(first.width, 1152);
  EXPECT_EQ(first.height, 748);
  // The centred place: (1600 - 1152) / 2 = 224 across and (1000 - 748) / 2 = 126 down.
  EXPECT_EQ(first.x, (kScreenWidth - 1152) / 2);
  EXPECT_EQ(first.y, (kScreenHeight - 748) / 2);
  EXPECT_FALSE(first.moved_after_map);
  // The configured background colour, sampled right after the map, so the window does not open in
  // another one.
  EXPECT_EQ(first.pixel, 0x132B46u);

  for (const auto& [name, ratio] : seen.zoom_after.items())
    EXPECT_EQ(ratio, 1) << name << " zoomed the page";
  for (const auto& [name, where] : seen.after_history.items())
    EXPECT_EQ(where, "http://korvel.localhost/") << name << " took the page away";
}

}  // namespace
}  // namespace korvel::shell::chromium

#endif  // KORVEL_TEST_HOOKS
