#include "app/icon/app_icon.hpp"

#include <array>
#include <span>
#include <string_view>

#include "app/icon/app_icon_design.hpp"

namespace korvel::app {
namespace {

struct SizeRule {
  int size;
  std::span<const std::string_view> design;
};

// Pixel art is only ever scaled by whole numbers; 48 px is the small design three times over.
const std::array<SizeRule, 5> kSizes{{
    {16, kSmallDesign},
    {32, kLargeDesign},
    {48, kSmallDesign},
    {64, kLargeDesign},
    {256, kLargeDesign},
}};

std::array<std::uint8_t, 4> colour(char key) {
  for (const PaletteEntry& e : kIconPalette) {
    if (e.key == key) return e.rgba;
  }
  return {0, 0, 0, 0};  // the generator admits no other key; transparent if one slipped through
}

IconBitmap render(const SizeRule& rule) {
  const int side = static_cast<int>(rule.design.size());
  const int scale = rule.size / side;
  IconBitmap bitmap{rule.size,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(rule.size) * rule.size * 4)};
  for (int y = 0; y < rule.size; ++y) {
    for (int x = 0; x < rule.size; ++x) {
      auto c = colour(rule.design[y / scale][x / scale]);
      std::copy(c.begin(), c.end(), bitmap.rgba.begin() + (static_cast<std::size_t>(y) * rule.size + x) * 4);
    }
  }
  return bitmap;
}

std::vector<IconBitmap> render_all() {
  std::vector<IconBitmap> all;
  for (const SizeRule& rule : kSizes)
    all.push_back(render(rule));
  return all;
}

}  // namespace

std::span<const IconBitmap> app_icon() {
  static const std::vector<IconBitmap> icons = render_all();
  return icons;
}

}  // namespace korvel::app
