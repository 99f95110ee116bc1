// The browser's window as the window manager first sees it: the test plays the manager (it redirects the
// root's maps and reads the window at its map request) and a browser that maps its window a moment after
// creating it with a frame and a class of its own, as Chromium does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "shell/window/x11_map_watch.hpp"
#include "shell/window/x11_window.hpp"
#include "x11_test_client.hpp"

namespace korvel::shell {
namespace {

using namespace std::chrono_literals;
using testing::kTestClass;
using testing::X11TestClient;

constexpr std::uint32_t kBackground = 0x132B46;

// What the window manager would read from the window when the browser asks to map it.
struct AtMapRequest {
  std::vector<unsigned long> motif;
  std::string name;
  std::string class_name;
};

// Three parties meet here: client() plays the window manager, browser_ plays the browser on a
// connection of its own, and the X11MapWatch under test works between them. The connections must
// differ, because X does not redirect the maps of the client that selected the redirection.
class MapWatchTest : public testing::X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    // A skip in the base SetUp returns from that function alone, so it has to be asked for here.
    if (IsSkipped()) return;
    // X lets one client at a time select this on the root window, so no other window manager may
    // run on the display.
    XSelectInput(client().display(), client().root(), SubstructureRedirectMask);
    // Makes sure that the redirection is in force before the browser connects and maps something.
    XSync(client().display(), False);
    browser_.emplace(display_name());
  }
  void TearDown() override {
    browser_.reset();  // before its server goes
    X11Test::TearDown();
  }

  // What a browser does: create, set its frame hints (again after `again`, when given), map.
  Window browser_window(std::optional<long> pid, std::optional<std::chrono::milliseconds> again = {}) {
    Window w = browser_->create({.wm_class = kTestClass, .pid = pid, .map = false});
    set_decorated(w);
    // The pause between creating and mapping is the time the watch has to change the window.
    std::this_thread::sleep_for(100ms);
    if (again) {
      set_decorated(w);
      std::this_thread::sleep_for(*again);
    }
    XMapWindow(browser_->display(), w);
    XSync(browser_->display(), False);
    return w;
  }

  void set_decorated(Window w) {
    // Flag 2 with decorations 1 asks for a frame. The items are longs, as Xlib expects for format
    // 32.
    const unsigned long hints[5] = {2, 0, 1, 0, 0};
    XChangeProperty(browser_->display(), w, browser_->atom("_MOTIF_WM_HINTS"),
                    browser_->atom("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XSync(browser_->display(), False);
  }

  // As the manager: the window at its map request, which is then granted.
  std::optional<AtMapRequest> map_request(Window w) {
    Display* d = client().display();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      // XNextEvent blocks when nothing is queued, which would defeat the deadline, so it is called
      // once an event is there.
      if (XPending(d) == 0) {
        std::this_thread::sleep_for(5ms);
        continue;
      }
      XEvent event{};
      XNextEvent(d, &event);
      // Other events are dropped, and a request for another window is not granted.
      if (event.type != MapRequest || event.xmaprequest.window != w) continue;
      AtMapRequest seen;
      // Read before the map is granted, so this is the state a manager would decide on.
      seen.motif = client().read(w, "_MOTIF_WM_HINTS").items;
      XClassHint hint{};
      if (XGetClassHint(d, w, &hint)) {
        seen.name = hint.res_name ? hint.res_name : "";
        seen.class_name = hint.res_class ? hint.res_class : "";
        // XGetClassHint allocates both strings, and the caller frees them.
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      // Coming from the connection that holds the redirection, this map goes through at once.
      XMapWindow(d, w);
      XSync(d, False);
      return seen;
    }
    return std::nullopt;
  }

  // Reads one pixel as the server shows it and cuts it to 24 bits of colour. The failure value
  // ~0ul has higher bits set, so it cannot equal a colour.
  unsigned long pixel_at(Window w) {
    XImage* image = XGetImage(client().display(), w, 10, 10, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  // Optional, so that it can connect after the display is up and disconnect before it goes down.
  std::optional<X11TestClient> browser_;
};

TEST_F(MapWatchTest, TheBrowsersWindowIsMappedFramelessWithItsClassAndColour) {
  const struct {
    const char* name;
    std::optional<std::chrono::milliseconds> again;
  } cases[] = {
      {"hints set once", std::nullopt},
      {"hints set again just before the map", 30ms},
  };
  for (const auto& c : cases) {
    // The watch starts before the window exists, as it must catch it between creation and map. The
    // test's own pid is the one followed, and browser_window puts the same pid on the window.
    auto watch = X11MapWatch::start(display_name(), FirstLook{true, kTestClass, kBackground});
    ASSERT_TRUE(watch) << watch.error();
    (*watch)->follow(getpid());
    Window w = browser_window(getpid(), c.again);
    auto seen = map_request(w);
    ASSERT_TRUE(seen) << c.name << ": no map request";
    // Decorations went from 1 to 0 and the other items stayed.
    EXPECT_EQ(seen->motif, (std::vector<unsigned long>{2, 0, 0, 0, 0})) << c.name;
    EXPECT_EQ(seen->name, kTestClass) << c.name;
    EXPECT_EQ(seen->class_name, kTestClass) << c.name;
    // Comes after map_request, because the window is not mapped until the manager's side grants
    // it.
    EXPECT_TRUE((*watch)->wait_mapped(5s)) << c.name;
    EXPECT_EQ(pixel_at(w), kBackground) << c.name << ": what the window shows before anyone paints it";
    XDestroyWindow(browser_->display(), w);
    XSync(browser_->display(), False);
  }
}

TEST_F(MapWatchTest, AnotherProgramsWindowIsLeftAlone) {
  auto watch = X11MapWatch::start(display_name(), FirstLook{true, kTestClass, kBackground});
  ASSERT_TRUE(watch) << watch.error();
  (*watch)->follow(getpid());
  // The class is the one the watch looks for, so the pid alone makes this window a stranger.
  Window stranger = browser_window(getpid() + 1);
  auto seen = map_request(stranger);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->motif, (std::vector<unsigned long>{2, 0, 1, 0, 0}));
  EXPECT_EQ(seen->name, "instance");
  EXPECT_FALSE((*watch)->wait_mapped(300ms)) << "a stranger's map is not the browser's";
}

TEST_F(MapWatchTest, NeedsTheBrowsersClass) {
  auto watch = X11MapWatch::start(display_name(), FirstLook{true, "", std::nullopt});
  ASSERT_FALSE(watch);
  EXPECT_EQ(watch.error(), "a map watch needs the browser's WM_CLASS");
  // The class is given here, so the failure comes from a display that cannot be opened.
  EXPECT_FALSE(X11MapWatch::start(":4097", FirstLook{true, kTestClass, std::nullopt}));
}

// Without a work area property the whole 1024x768 screen counts, which puts a 200x100 window at
// 412, 334.
TEST_F(MapWatchTest, TheOriginCentresAFramelessWindowInTheWorkArea) {
  auto screen = centred_origin(display_name(), 200, 100);
  ASSERT_TRUE(screen) << screen.error();
  EXPECT_EQ(screen->x, (1024 - 200) / 2);
  EXPECT_EQ(screen->y, (768 - 100) / 2);

  // Four numbers per desktop: x, y, width, height. Desktop 1 is current, so the second group
  // applies, which leaves 40 pixels free at the top and gives y = 40 + 314 = 354.
  client().set_cardinals(client().root(), "_NET_WORKAREA", {0, 0, 1024, 768, 0, 40, 1024, 728});
  client().set_cardinals(client().root(), "_NET_CURRENT_DESKTOP", {1});
  auto area = centred_origin(display_name(), 200, 100);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->x, 412);
  EXPECT_EQ(area->y, 40 + (728 - 100) / 2);

  // Centring would give x = (1024 - 1200) / 2 = -88 and y = 40 - 86 = -46. A window larger than
  // the area starts at the area's corner instead, so its top left stays in reach.
  auto larger = centred_origin(display_name(), 1200, 900);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->x, 0);
  EXPECT_EQ(larger->y, 40);
}

}  // namespace
}  // namespace korvel::shell
