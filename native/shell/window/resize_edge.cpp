/*
 * Looks edges up by name and names up by edge in a single table, so both functions follow any
 * change to it.
 */
#include "shell/window/resize_edge.hpp"

#include <array>

namespace korvel::shell {
namespace {

struct Named {
  std::string_view name;
  ResizeEdge edge;
};

constexpr std::array<Named, 8> kNames{{
    {"nw", ResizeEdge::top_left},
    {"n", ResizeEdge::top},
    {"ne", ResizeEdge::top_right},
    {"e", ResizeEdge::right},
    {"se", ResizeEdge::bottom_right},
    {"s", ResizeEdge::bottom},
    {"sw", ResizeEdge::bottom_left},
    {"w", ResizeEdge::left},
}};

}  // namespace

// Compares whole strings, so "NW" or an empty name finds no entry and gives nullopt.
std::optional<ResizeEdge> parse_resize_edge(std::string_view name) {
  for (const Named& n : kNames) {
    if (n.name == name) return n.edge;
  }
  return std::nullopt;
}

std::string_view resize_edge_name(ResizeEdge edge) {
  for (const Named& n : kNames) {
    if (n.edge == edge) return n.name;
  }
  return {};
}

}  // namespace korvel::shell
