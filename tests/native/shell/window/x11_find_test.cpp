// Finding the browser's window: by WM_CLASS and _NET_WM_PID, only once it is mapped, never a stranger's.
#include <gtest/gtest.h>

#include <thread>

#include "shell/window/x11_window.hpp"
#include "x11_test_client.hpp"

namespace korvel::shell {
namespace {

using testing::kTestClass;
using testing::WindowSpec;
using testing::X11Test;
using testing::X11TestClient;

// Looks are 20 ms apart with no wait after the last, so the time limit is (attempts - 1) * 20 ms:
// 3 attempts give the 40 ms named in the error text below.
X11Options quick(const std::string& display, int attempts = 5) {
  X11Options o;
  o.display = display;
  o.find_attempts = attempts;
  o.find_interval = std::chrono::milliseconds(20);
  return o;
}

TEST_F(X11Test, FindsTheWindowByClassAndPid) {
  Window w = client().create();
  // Either half of the query may be left out: no pid or an empty class then matches whatever the
  // window has. The last query shows that the instance part of WM_CLASS matches as well as the
  // class part.
  for (const WindowQuery& query : {WindowQuery{getpid(), kTestClass}, WindowQuery{std::nullopt, kTestClass},
                                   WindowQuery{getpid(), ""}, WindowQuery{std::nullopt, "instance"}}) {
    auto found = X11Window::find(query, quick(display_name()));
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ((*found)->id(), w);
  }
}

// Windows that look alike but are not it: hidden, a popup, another program's, or another class.
TEST_F(X11Test, PassesOverWindowsThatAreNotIt) {
  // Each of these differs in one field from a default window, which would match, so a filter that
  // stops working lets one through.
  client().create({.map = false});
  client().create({.override_redirect = true});
  client().create({.pid = getpid() + 1});
  client().create({.wm_class = "other-program"});
  // A window without _NET_WM_PID does not satisfy a query that names a pid.
  client().create({.pid = std::nullopt});
  auto found = X11Window::find({getpid(), kTestClass}, quick(display_name(), 3));
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), "no mapped window with WM_CLASS \"korvel-zari-test\" and _NET_WM_PID " +
                               std::to_string(getpid()) + " appeared within 40 ms");

  // With the others still there, a true match is picked out, so the failure above was not a search
  // that finds nothing.
  Window w = client().create();
  found = X11Window::find({getpid(), kTestClass}, quick(display_name(), 3));
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ((*found)->id(), w);
}

TEST_F(X11Test, WaitsForTheWindowToBeMapped) {
  Window w = client().create({.map = false});
  std::thread mapper([&, name = display_name()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The thread opens its own connection, because the main thread is using the display of
    // client() and the search's.
    X11TestClient other(name);
    XMapWindow(other.display(), w);
    XSync(other.display(), False);
  });
  // 200 attempts allow about 4 s, far more than the 150 ms until the window is mapped.
  auto found = X11Window::find({getpid(), kTestClass}, quick(display_name(), 200));
  // Joined before the ASSERT, since leaving the test with a joinable thread would end the process.
  mapper.join();
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ((*found)->id(), w);
}

// A window manager's frame holds the client a level down.
TEST_F(X11Test, FindsAClientInsideAFrame) {
  // The frame has another class and no pid, so it cannot be the match itself.
  Window frame = client().create({.width = 400, .height = 300, .wm_class = "frame", .pid = std::nullopt});
  // Created unmapped, so that it first appears when it is already inside the frame.
  Window w = client().create({.map = false});
  XReparentWindow(client().display(), w, frame, 0, 20);
  XMapWindow(client().display(), w);
  XSync(client().display(), False);
  auto found = X11Window::find({getpid(), kTestClass}, quick(display_name()));
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ((*found)->id(), w);
}

// Both errors arise before a window is looked for, so this test needs no X server and no fixture.
TEST(X11WindowFind, RefusesAnEmptyQueryAndAMissingDisplay) {
  EXPECT_EQ(X11Window::find({std::nullopt, ""}).error(), "a window query needs a pid or a WM_CLASS");
  X11Options options;
  options.display = ":9999";
  EXPECT_EQ(X11Window::find({getpid(), ""}, options).error(), "cannot open the X display \":9999\"");
}

}  // namespace
}  // namespace korvel::shell
