// What the window layer writes on the browser's window, read back by another client, and the move and
// resize requests as a window manager receives them.
#include <gtest/gtest.h>

#include <mutex>

#include "shell/window/x11_window.hpp"
#include "x11_test_client.hpp"

namespace korvel::shell {
namespace {

using testing::kTestClass;
using testing::WindowSpec;
using testing::X11Test;

class X11WindowTest : public X11Test {
 protected:
  X11Options options() const {
    X11Options o;
    o.display = display_name();
    o.find_attempts = 5;
    return o;
  }

  std::unique_ptr<X11Window> attach(const WindowSpec& spec = {}) { return attach(spec, options()); }

  // Creates the window first, then looks it up by this process's id and the test class, so the
  // spec has to keep both for the lookup to match. On failure it records the error and returns
  // null, which is why callers assert the pointer before using it.
  std::unique_ptr<X11Window> attach(const WindowSpec& spec, X11Options options) {
    window_ = client().create(spec);
    auto found = X11Window::find({getpid(), kTestClass}, options);
    EXPECT_TRUE(found) << found.error();
    return found ? std::move(*found) : nullptr;
  }

  Window window_ = None;
};

TEST_F(X11WindowTest, FramelessSetsTheMotifHints) {
  auto window = attach();
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->set_frameless());
  auto hints = client().read(window_, "_MOTIF_WM_HINTS");
  EXPECT_EQ(hints.type, client().atom("_MOTIF_WM_HINTS"));
  EXPECT_EQ(hints.format, 32);
  // The five items are flags, functions, decorations, input mode and status. Flag 2 says the
  // decorations field is valid, and its 0 asks for none.
  EXPECT_EQ(hints.items, (std::vector<unsigned long>{2, 0, 0, 0, 0}));
}

TEST_F(X11WindowTest, FramelessKeepsTheBrowsersOtherHints) {
  auto window = attach();
  ASSERT_TRUE(window);
  std::vector<unsigned long> present{1, 0x24, 1, 0, 0};
  // Written directly because the property's type is its own atom, whereas set_cardinals() would
  // store it as CARDINAL.
  XChangeProperty(client().display(), window_, client().atom("_MOTIF_WM_HINTS"),
                  client().atom("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(present.data()), 5);
  XSync(client().display(), False);
  ASSERT_TRUE(window->set_frameless());
  // Flags 1 | 2 = 3: the functions flag and its value 0x24 survive, the decorations flag is added
  // and decorations go from 1 to 0.
  EXPECT_EQ(client().read(window_, "_MOTIF_WM_HINTS").items, (std::vector<unsigned long>{3, 0x24, 0, 0, 0}));
}

TEST_F(X11WindowTest, MinSizeKeepsTheOtherNormalHints) {
  auto window = attach();
  ASSERT_TRUE(window);
  XSizeHints present{};
  present.flags = PBaseSize | PWinGravity;
  present.base_width = 10;
  present.base_height = 12;
  present.win_gravity = StaticGravity;
  XSetWMNormalHints(client().display(), window_, &present);
  XSync(client().display(), False);

  ASSERT_TRUE(window->set_min_size(760, 620));
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(client().display(), window_, &hints, &supplied));
  // The two flags set beforehand plus PMinSize: hints written without regard to the present ones
  // would lose the base size and gravity.
  EXPECT_EQ(hints.flags, PBaseSize | PWinGravity | PMinSize);
  EXPECT_EQ(hints.min_width, 760);
  EXPECT_EQ(hints.min_height, 620);
  EXPECT_EQ(hints.base_width, 10);
  EXPECT_EQ(hints.win_gravity, StaticGravity);
  EXPECT_FALSE(hints.flags & PMaxSize);

  // The text is width x height, so 0x620 here is 0 by 620 and not a hexadecimal number.
  EXPECT_EQ(window->set_min_size(0, 620).error(), "a minimum size of 0x620 is not positive");
}

TEST_F(X11WindowTest, IconBecomesTheNetWmIconProperty) {
  auto window = attach();
  ASSERT_TRUE(window);
  std::vector<std::uint8_t> small(16 * 16 * 4, 0);
  std::vector<std::uint8_t> large(256 * 256 * 4, 0xFF);
  // The first pixel is given as the bytes R, G, B, A; the property holds one ARGB number for each
  // pixel, so 13 2B 46 FF must come back as 0xFF132B46.
  small[0] = 0x13, small[1] = 0x2B, small[2] = 0x46, small[3] = 0xFF;
  const IconImage images[] = {{16, 16, small}, {256, 256, large}};
  ASSERT_TRUE(window->set_icon(images));

  auto icon = client().read(window_, "_NET_WM_ICON");
  EXPECT_EQ(icon.type, XA_CARDINAL);
  // Each image is its width, its height and then its pixels: 2 + 256 + 2 + 65536 = 65796 items,
  // with the second image's width at index 258.
  ASSERT_EQ(icon.items.size(), 2 + 16 * 16 + 2 + 256 * 256u);
  EXPECT_EQ(icon.items[0], 16u);
  EXPECT_EQ(icon.items[1], 16u);
  EXPECT_EQ(icon.items[2], 0xFF132B46u);
  EXPECT_EQ(icon.items[2 + 256], 256u);
  EXPECT_EQ(icon.items.back(), 0xFFFFFFFFu);

  const IconImage broken[] = {{16, 16, std::span(small).first(10)}};
  EXPECT_EQ(window->set_icon(broken).error(), "set_icon: an icon of 16x16 has 10 bytes, not 1024");
}

TEST_F(X11WindowTest, CentresOnTheScreenOrTheWorkArea) {
  auto window = attach({.width = 200, .height = 100});
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->centre());
  auto a = client().attributes(window_);
  EXPECT_EQ(a.x, (1024 - 200) / 2);
  EXPECT_EQ(a.y, (768 - 100) / 2);

  // A panel of 40 px at the top on the second desktop, which is current.
  client().set_cardinals(client().root(), "_NET_WORKAREA", {0, 0, 1024, 768, 0, 40, 1024, 728});
  // Index 1 selects the second group of x, y, width, height: 0, 40, 1024, 728. The window then
  // lands at y = 40 + 314 = 354, while x stays 412.
  client().set_cardinals(client().root(), "_NET_CURRENT_DESKTOP", {1});
  ASSERT_TRUE(window->centre());
  a = client().attributes(window_);
  EXPECT_EQ(a.x, 412);
  EXPECT_EQ(a.y, 40 + (728 - 100) / 2);
}

// A frame the manager still draws is centred with the window. The browser asks for static gravity, under
// which a position names the client's own corner; otherwise it names the frame's.
TEST_F(X11WindowTest, CentringCountsTheFrame) {
  for (bool static_gravity : {true, false}) {
    auto window = attach({.width = 200, .height = 100});
    ASSERT_TRUE(window);
    // The order is left, right, top, bottom, so a 200 x 100 window has an outer size of 220 x 140.
    client().set_cardinals(window_, "_NET_FRAME_EXTENTS", {10, 10, 30, 10});
    XSizeHints hints{};
    hints.flags = PWinGravity;
    hints.win_gravity = static_gravity ? StaticGravity : NorthWestGravity;
    XSetWMNormalHints(client().display(), window_, &hints);
    XSync(client().display(), False);

    ASSERT_TRUE(window->centre());
    auto a = client().attributes(window_);
    int outer_x = (1024 - 220) / 2;
    int outer_y = (768 - 140) / 2;
    // The frame's corner belongs at 402, 314. Static gravity needs the client's corner instead,
    // 412, 344. No window manager runs, so the server applies the requested numbers unchanged and
    // the attributes show them.
    EXPECT_EQ(a.x, static_gravity ? outer_x + 10 : outer_x) << static_gravity;
    EXPECT_EQ(a.y, static_gravity ? outer_y + 30 : outer_y) << static_gravity;
    // The next round creates another window with the same class and process id; this one must be
    // gone for the lookup to be unambiguous.
    XDestroyWindow(client().display(), window_);
  }
}

TEST_F(X11WindowTest, ALargerWindowStaysReachable) {
  auto window = attach({.width = 1200, .height = 900});
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->centre());
  auto a = client().attributes(window_);
  // Plain centring would give -88 and -66, putting the top left corner off the screen; both are
  // held at 0.
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
}

TEST_F(X11WindowTest, MaximizedOnlyWhenBothAxesAre) {
  auto window = attach();
  ASSERT_TRUE(window);
  EXPECT_FALSE(*window->is_maximized());
  client().set_atoms(window_, "_NET_WM_STATE", {"_NET_WM_STATE_MAXIMIZED_VERT"});
  EXPECT_FALSE(*window->is_maximized());
  client().set_atoms(window_, "_NET_WM_STATE",
                     {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"});
  EXPECT_TRUE(*window->is_maximized());
}

// The browser may close its window at any moment; what the host does to it then fails, and nothing else.
TEST_F(X11WindowTest, AVanishedWindowGivesErrorsNotACrash) {
  auto window = attach();
  ASSERT_TRUE(window);
  XDestroyWindow(client().display(), window_);
  // Without the sync the destroy request could still sit in this client's buffer while the calls
  // below reach a living window.
  XSync(client().display(), False);
  EXPECT_FALSE(window->set_frameless());
  EXPECT_FALSE(window->set_min_size(760, 620));
  EXPECT_FALSE(window->centre());
  // Tests the result itself, not the answer inside it: the query must fail, where the test above
  // dereferences to get the flag.
  EXPECT_FALSE(window->is_maximized());
  std::vector<std::uint8_t> pixel(4, 0);
  const IconImage icon[] = {{1, 1, pixel}};
  auto failed = window->set_icon(icon);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().starts_with("set_icon: X error BadWindow")) << failed.error();
}

// A scripted pointer: each query takes the next sample; after the last one the button is up.
class ScriptedPointer {
 public:
  explicit ScriptedPointer(std::vector<PointerSample> samples) : samples_(std::move(samples)) {}
  // The returned function keeps a pointer to this object, so the object must outlive the window
  // that uses it; the tests declare it first. The mutex allows the probe to be called from another
  // thread.
  std::function<std::optional<PointerSample>()> probe() {
    return [this]() -> std::optional<PointerSample> {
      std::lock_guard lock(mutex_);
      if (next_ < samples_.size()) return samples_[next_++];
      // The release repeats the last position, so it adds no movement of its own; with no samples
      // it is a default one.
      PointerSample up = samples_.empty() ? PointerSample{} : samples_.back();
      up.button_held = false;
      return up;
    };
  }

 private:
  std::mutex mutex_;
  std::vector<PointerSample> samples_;
  std::size_t next_ = 0;
};

// The host follows the pointer itself; each sample is one step of the drag.
TEST_F(X11WindowTest, HostDragMovesWithThePointer) {
  ScriptedPointer pointer({{300, 200, true}, {310, 200, true}, {350, 230, true}, {420, 260, true}});
  X11Options o = options();
  o.pointer_probe = pointer.probe();
  o.drag_interval = std::chrono::milliseconds(1);
  auto window = attach({}, o);
  ASSERT_TRUE(window);
  XMoveWindow(client().display(), window_, 100, 50);
  XSync(client().display(), False);

  // The first sample, 300, 200, is the anchor. The last held one, 420, 260, is 120 and 60 further,
  // which moves the window from 100, 50 to 220, 110.
  ASSERT_TRUE(window->start_move());
  window->finish_drag();
  auto a = client().attributes(window_);
  EXPECT_EQ(a.x, 100 + 120);
  EXPECT_EQ(a.y, 50 + 60);
}

// Resizing from an edge moves that edge only, and stops at the minimum size from the normal hints.
TEST_F(X11WindowTest, HostDragResizesFromTheEdgeDownToTheMinimum) {
  struct Case {
    ResizeEdge edge;
    int dx, dy;
    int x, y, width, height;  // after the drag; the window starts at 100,100 with 400 x 300
  };
  // top_left by -30, -40 moves the corner to 70, 60 and grows the size to 430 x 340. top by 500
  // would shrink the height below 100, so it stops there and y becomes 400 - 100 = 300, the bottom
  // edge remaining at 400. right ignores the vertical 20.
  const Case cases[] = {
      {ResizeEdge::bottom_right, 50, 20, 100, 100, 450, 320},
      {ResizeEdge::right, 50, 20, 100, 100, 450, 300},
      {ResizeEdge::bottom, 50, 20, 100, 100, 400, 320},
      {ResizeEdge::top_left, -30, -40, 70, 60, 430, 340},
      {ResizeEdge::top, 0, 500, 100, 300, 400, 100},   // stops at the minimum height, bottom kept
      {ResizeEdge::left, 500, 0, 300, 100, 200, 300},  // stops at the minimum width, right kept
      {ResizeEdge::top_right, 10, 10, 100, 110, 410, 290},
      {ResizeEdge::bottom_left, 10, 10, 110, 100, 390, 310},
  };
  for (const Case& c : cases) {
    ScriptedPointer pointer({{500, 500, true}, {500 + c.dx, 500 + c.dy, true}});
    X11Options o = options();
    o.pointer_probe = pointer.probe();
    o.drag_interval = std::chrono::milliseconds(1);
    auto window = attach({.width = 400, .height = 300}, o);
    ASSERT_TRUE(window);
    XMoveWindow(client().display(), window_, 100, 100);
    XSync(client().display(), False);
    ASSERT_TRUE(window->set_min_size(200, 100));

    ASSERT_TRUE(window->start_resize(c.edge));
    window->finish_drag();
    auto a = client().attributes(window_);
    EXPECT_EQ(a.x, c.x) << resize_edge_name(c.edge);
    EXPECT_EQ(a.y, c.y) << resize_edge_name(c.edge);
    EXPECT_EQ(a.width, c.width) << resize_edge_name(c.edge);
    EXPECT_EQ(a.height, c.height) << resize_edge_name(c.edge);
    XDestroyWindow(client().display(), window_);
    XSync(client().display(), False);
  }
}

// A press that is over by the time the host hears of it starts nothing.
TEST_F(X11WindowTest, NoDragWithoutTheButtonHeld) {
  auto window = attach({.width = 200, .height = 100});
  ASSERT_TRUE(window);
  XMoveWindow(client().display(), window_, 10, 10);
  XSync(client().display(), False);
  // Both calls succeed although nothing is to move: a button already released is not an error.
  // With no drag running, finish_drag() must still return.
  ASSERT_TRUE(window->start_move());
  ASSERT_TRUE(window->start_resize(ResizeEdge::bottom_right));
  window->finish_drag();
  auto a = client().attributes(window_);
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.width, 200);
}

// The test takes the window manager's place: it redirects the root's substructure and announces
// _NET_WM_MOVERESIZE, and then reads what the host sends.
class MoveResizeTest : public X11WindowTest {
 protected:
  void become_window_manager() {
    // _NET_WM_MOVERESIZE is sent to the root with these two event masks, so selecting them is what
    // lets this client receive it. Only one client at a time may hold the redirect mask on a
    // window.
    XSelectInput(client().display(), client().root(), SubstructureRedirectMask | SubstructureNotifyMask);
    client().set_atoms(client().root(), "_NET_SUPPORTED", {"_NET_WM_MOVERESIZE", "_NET_WM_STATE"});
  }

  // Skips other events, such as those the substructure mask brings, and blocks until a client
  // message comes; call it only after a request that must send one.
  XClientMessageEvent next_message() {
    XEvent event{};
    while (true) {
      XNextEvent(client().display(), &event);
      if (event.type == ClientMessage) return event.xclient;
    }
  }
};

TEST_F(MoveResizeTest, SendsTheEdgeOrMoveAtThePointer) {
  X11Options o = options();
  o.drag_mode = DragMode::window_manager;
  o.pointer_probe = [] { return std::optional<PointerSample>({300, 200, true}); };
  auto window = attach({}, o);
  ASSERT_TRUE(window);
  become_window_manager();

  struct Case {
    std::optional<ResizeEdge> direction;  // none: a move
    long action;
  };
  // The protocol numbers the directions clockwise from 0 at the top left to 7 at the left; 8 is a
  // move by pointer.
  const Case cases[] = {
      {std::nullopt, 8},          {ResizeEdge::top_left, 0},    {ResizeEdge::top, 1},
      {ResizeEdge::top_right, 2}, {ResizeEdge::right, 3},       {ResizeEdge::bottom_right, 4},
      {ResizeEdge::bottom, 5},    {ResizeEdge::bottom_left, 6}, {ResizeEdge::left, 7},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.direction ? window->start_resize(*c.direction) : window->start_move());
    XClientMessageEvent m = next_message();
    EXPECT_EQ(m.window, window_);
    EXPECT_EQ(m.message_type, client().atom("_NET_WM_MOVERESIZE"));
    EXPECT_EQ(m.format, 32);
    // The five values are root x, root y, direction, button and source, where source 1 means a
    // normal application.
    EXPECT_EQ(m.data.l[0], 300);
    EXPECT_EQ(m.data.l[1], 200);
    EXPECT_EQ(m.data.l[2], c.action);
    EXPECT_EQ(m.data.l[3], Button1);
    EXPECT_EQ(m.data.l[4], 1);
  }
}

// The real pointer of Xvfb has no button down: the first message the manager sees is the scripted one.
TEST_F(MoveResizeTest, NothingIsSentWithoutTheButtonHeld) {
  X11Options o = options();
  o.drag_mode = DragMode::window_manager;
  auto window = attach({}, o);
  ASSERT_TRUE(window);
  become_window_manager();
  ASSERT_TRUE(window->start_move());
  ASSERT_TRUE(window->start_resize(ResizeEdge::left));

  o.pointer_probe = [] { return std::optional<PointerSample>({1, 2, true}); };
  auto pressed = X11Window::find({getpid(), kTestClass}, o);
  ASSERT_TRUE(pressed) << pressed.error();
  ASSERT_TRUE((*pressed)->start_resize(ResizeEdge::bottom));
  // Messages queue in order, so an earlier one would show up here as 8 for the move or 7 for the
  // left edge; 5 shows that neither was sent.
  EXPECT_EQ(next_message().data.l[2], 5);
}

TEST_F(MoveResizeTest, RefusedWithoutAManagerThatSupportsIt) {
  X11Options o = options();
  o.drag_mode = DragMode::window_manager;
  // The button is held, so the refusal comes from the missing _NET_SUPPORTED entry:
  // become_window_manager() is not called here.
  o.pointer_probe = [] { return std::optional<PointerSample>({0, 0, true}); };
  auto window = attach({}, o);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->start_move().error(),
            "start_move: the window manager does not support _NET_WM_MOVERESIZE");
  EXPECT_EQ(window->start_resize(ResizeEdge::top).error(),
            "start_resize: the window manager does not support _NET_WM_MOVERESIZE");
}

}  // namespace
}  // namespace korvel::shell
