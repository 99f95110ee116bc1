/*
 * Looks a path's ending up in a fixed table, ignoring the path's case, and falls back to a generic
 * binary type.
 */
#include "pack_assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace korvel::pack_assets {
namespace {

// Extensions must be lower case here, since only the path's characters are lowered: "LOGO.PNG"
// matches ".png".
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kByExtension{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript"},
    {".css", "text/css"},
    {".wasm", "application/wasm"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".json", "application/json"},
}};

constexpr std::string_view kFallback = "application/octet-stream";

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  // Keeps the subtraction below from wrapping around.
  if (text.size() < suffix.size()) return false;
  // tolower() is undefined for negative char values other than EOF, hence the casts.
  return std::ranges::equal(text.substr(text.size() - suffix.size()), suffix, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  });
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
  for (const auto& [extension, type] : kByExtension) {
    if (ends_with_ignoring_case(path, extension)) return type;
  }
  return kFallback;
}

}  // namespace korvel::pack_assets
