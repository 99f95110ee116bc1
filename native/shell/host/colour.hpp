/*
 * Turns a seven-character hex colour into three channels of 0 to 255, or into no value when the
 * length, the leading "#" or a digit is wrong.
 */
#pragma once
// "#RRGGBB" as the configuration writes colours.

#include <optional>
#include <string_view>

namespace korvel::shell {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

inline std::optional<Rgb> parse_colour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    const char c = text[static_cast<std::size_t>(i) + 1];
    if (c >= '0' && c <= '9')
      v[i] = c - '0';
    else if (c >= 'a' && c <= 'f')
      v[i] = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v[i] = c - 'A' + 10;
    else
      return std::nullopt;
  }
  // The high digit comes first in each pair: "#FF8000" gives 15 * 16 + 15 = 255, then 128 and 0.
  return Rgb{v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
}

}  // namespace korvel::shell
