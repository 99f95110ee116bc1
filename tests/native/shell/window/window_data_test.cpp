// The parts of the window layer that need no display: names, the icon property's layout, the frame hints.
#include <gtest/gtest.h>

#include <vector>

#include "shell/window/motif_hints.hpp"
#include "shell/window/net_wm_icon.hpp"
#include "shell/window/resize_edge.hpp"

namespace korvel::shell {
namespace {

// The codes are the direction numbers of _NET_WM_MOVERESIZE, clockwise from the top left corner.
// They go to the window manager as they are, so the enum's values must not be reordered.
TEST(ResizeEdge, NamesMapToTheManagersEdgeNumbers) {
  struct Case {
    std::string_view name;
    int code;
  };
  const Case cases[] = {{"nw", 0}, {"n", 1}, {"ne", 2}, {"e", 3}, {"se", 4}, {"s", 5}, {"sw", 6}, {"w", 7}};
  for (const Case& c : cases) {
    auto d = parse_resize_edge(c.name);
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(static_cast<int>(*d), c.code) << c.name;
    EXPECT_EQ(resize_edge_name(*d), c.name);
  }
  // Names match exactly: upper case, a trailing space or a longer word is refused, and so is a
  // code in place of a name.
  for (std::string_view bad : {"", "N", "north", "nn", "move", "se ", "8"}) {
    EXPECT_FALSE(parse_resize_edge(bad)) << bad;
  }
}

// Pixels come in as bytes in the order R, G, B, A and leave as one number with alpha on top: 11 22
// 33 44 becomes 0x44112233.
TEST(NetWmIcon, LaysOutSizesThenArgbPixels) {
  const std::vector<std::uint8_t> one{0x11, 0x22, 0x33, 0x44};
  const std::vector<std::uint8_t> two_by_one{0x13, 0x2B, 0x46, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  const IconImage images[] = {{1, 1, one}, {2, 1, two_by_one}};
  auto data = net_wm_icon_data(images);
  ASSERT_TRUE(data) << data.error();
  // Width, height and pixels of one image are followed directly by the next image. The items are
  // unsigned long because Xlib takes 32-bit property data as longs, even where a long has 64 bits.
  EXPECT_EQ(*data, (std::vector<unsigned long>{1, 1, 0x44112233, 2, 1, 0xFF132B46, 0x00FFFFFF}));
}

// An image needs width * height * 4 bytes, so 2x2 needs 16. The size range is checked before that:
// the 1025x1 image has the wrong byte count too, but is reported as out of range.
TEST(NetWmIcon, RefusesImagesThatDoNotAddUp) {
  const std::vector<std::uint8_t> four(16, 0);
  struct Case {
    IconImage image;
    std::string_view error;
  };
  const Case cases[] = {
      {{2, 2, std::span(four).first(15)}, "an icon of 2x2 has 15 bytes, not 16"},
      {{2, 1, four}, "an icon of 2x1 has 16 bytes, not 8"},
      {{0, 4, {}}, "an icon of 0x4 pixels is outside 1 to 1024"},
      {{-1, -1, {}}, "an icon of -1x-1 pixels is outside 1 to 1024"},
      {{1025, 1, four}, "an icon of 1025x1 pixels is outside 1 to 1024"},
  };
  for (const Case& c : cases) {
    auto data = net_wm_icon_data(std::span(&c.image, 1));
    ASSERT_FALSE(data) << c.error;
    EXPECT_EQ(data.error(), c.error);
  }
  EXPECT_EQ(net_wm_icon_data({}).error(), "no icon image given");
}

// The five items are flags, functions, decorations, input mode and status. Flag 2 marks the
// decorations item as valid, so it is added to the flags present and the item set to 0: flags 1
// become 1 | 2 = 3.
TEST(MotifHints, SwitchesDecorationsOffAndKeepsTheRest) {
  struct Case {
    std::vector<unsigned long> present;
    MotifHints want;
  };
  const Case cases[] = {
      {{}, {2, 0, 0, 0, 0}},
      {{2, 0, 1, 0, 0}, {2, 0, 0, 0, 0}},           // the browser asked for its frame
      {{1, 0x24, 1, 0, 0}, {3, 0x24, 0, 0, 0}},     // its window functions stay
      {{3, 0x24, 0x7E, 2, 0}, {3, 0x24, 0, 2, 0}},  // so does the input mode
      {{0, 0}, {2, 0, 0, 0, 0}},                    // a short property
      {{1, 2, 3, 4, 5, 6}, {3, 2, 0, 4, 5}},        // a long one is cut to five
  };
  for (const Case& c : cases)
    EXPECT_EQ(frameless_motif_hints(c.present), c.want);
}

}  // namespace
}  // namespace korvel::shell
