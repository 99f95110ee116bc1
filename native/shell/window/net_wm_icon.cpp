/*
 * Checks every image in a first pass and packs them all in a second, so one bad image yields an
 * error and no partial icon.
 */
#include "shell/window/net_wm_icon.hpp"

namespace korvel::shell {

Expected<std::vector<unsigned long>, std::string> net_wm_icon_data(std::span<const IconImage> images) {
  if (images.empty()) return fail(std::string("no icon image given"));
  std::size_t total = 0;
  for (const IconImage& image : images) {
    if (image.width < 1 || image.height < 1 || image.width > kMaxIconSide || image.height > kMaxIconSide) {
      return fail("an icon of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                  " pixels is outside 1 to " + std::to_string(kMaxIconSide));
    }
    // Both sides are within 1 to 1024 here, so the product cannot overflow. The exact byte count
    // is what lets the packing loop read four bytes per step without running past the end.
    std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.rgba.size() != pixels * 4) {
      return fail("an icon of " + std::to_string(image.width) + "x" + std::to_string(image.height) + " has " +
                  std::to_string(image.rgba.size()) + " bytes, not " + std::to_string(pixels * 4));
    }
    total += 2 + pixels;
  }

  std::vector<unsigned long> data;
  data.reserve(total);
  for (const IconImage& image : images) {
    data.push_back(static_cast<unsigned long>(image.width));
    data.push_back(static_cast<unsigned long>(image.height));
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      unsigned long r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2], a = image.rgba[i + 3];
      // Red 0x11, green 0x22, blue 0x33 and alpha 0xFF give 0xFF112233.
      data.push_back(a << 24 | r << 16 | g << 8 | b);
    }
  }
  return data;
}

}  // namespace korvel::shell
