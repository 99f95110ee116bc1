#include "app/icon/app_icon.hpp"

#include <gtest/gtest.h>

#include "app/icon/app_icon_design.hpp"

namespace korvel::app {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel pixel(const IconBitmap& b, int x, int y) {
  std::size_t at = (static_cast<std::size_t>(y) * b.size + x) * 4;
  return {b.rgba[at], b.rgba[at + 1], b.rgba[at + 2], b.rgba[at + 3]};
}

TEST(AppIcon, HasEverySizeWithWholePixels) {
  auto icons = app_icon();
  ASSERT_EQ(icons.size(), 5u);
  const int sizes[] = {16, 32, 48, 64, 256};
  for (std::size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i].size, sizes[i]);
    EXPECT_EQ(icons[i].rgba.size(), static_cast<std::size_t>(sizes[i]) * sizes[i] * 4);
  }
}

// The tile's corners are see-through and its face is the window's own navy, at every size.
TEST(AppIcon, NavyTileWithTransparentCorners) {
  const Pixel navy{0x13, 0x2B, 0x46, 0xFF};
  for (const IconBitmap& icon : app_icon()) {
    EXPECT_EQ(pixel(icon, 0, 0)[3], 0) << icon.size;
    EXPECT_EQ(pixel(icon, icon.size - 1, icon.size - 1)[3], 0) << icon.size;
    // Just inside the bevel at the left, halfway down: face colour.
    EXPECT_EQ(pixel(icon, icon.size * 3 / 16, icon.size * 3 / 4), navy) << icon.size;
  }
}

// Scaled sizes repeat each design pixel as a whole block, with no smoothing between blocks.
TEST(AppIcon, LargerSizesAreWholeBlocksOfTheDesign) {
  auto icons = app_icon();
  struct Case {
    std::size_t index;
    int scale;
    const IconBitmap& base;
  };
  const Case cases[] = {{2, 3, icons[0]}, {3, 2, icons[1]}, {4, 8, icons[1]}};
  for (const Case& c : cases) {
    const IconBitmap& big = icons[c.index];
    for (int y = 0; y < big.size; ++y) {
      for (int x = 0; x < big.size; ++x) {
        ASSERT_EQ(pixel(big, x, y), pixel(c.base, x / c.scale, y / c.scale))
            << big.size << " at " << x << "," << y;
      }
    }
  }
}

TEST(AppIconDesign, UsesOnlyThePalette) {
  auto known = [](char key) {
    for (const PaletteEntry& e : kIconPalette) {
      if (e.key == key) return true;
    }
    return false;
  };
  for (auto rows :
       {std::span<const std::string_view>(kSmallDesign), std::span<const std::string_view>(kLargeDesign)}) {
    for (std::string_view row : rows) {
      EXPECT_EQ(row.size(), rows.size());
      for (char c : row)
        EXPECT_TRUE(known(c)) << row;
    }
  }
}

}  // namespace
}  // namespace korvel::app
