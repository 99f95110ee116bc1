/*
 * Translates between page-side names and directions through one table, so parsing a name and
 * printing it back cannot disagree.
 */
#include "shell/window/resize_direction.hpp"

#include <array>

namespace korvel::shell {
namespace {

struct Named {
  // Views of string literals, so a returned name stays valid for the whole run.
  std::string_view name;
  ResizeDirection direction;
};

constexpr std::array<Named, 8> kNames{{
    {"nw", ResizeDirection::top_left},
    {"n", ResizeDirection::top},
    {"ne", ResizeDirection::top_right},
    {"e", ResizeDirection::right},
    {"se", ResizeDirection::bottom_right},
    {"s", ResizeDirection::bottom},
    {"sw", ResizeDirection::bottom_left},
    {"w", ResizeDirection::left},
}};

}  // namespace

std::optional<ResizeDirection> parse_resize_direction(std::string_view name) {
  for (const Named& n : kNames) {
    if (n.name == name) return n.direction;
  }
  return std::nullopt;
}

std::string_view resize_direction_name(ResizeDirection direction) {
  for (const Named& n : kNames) {
    if (n.direction == direction) return n.name;
  }
  // Reached only by a value cast from outside the eight.
  return {};
}

}  // namespace korvel::shell
