#pragma once
// The C++ source that carries the packed page into the executable.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::pack_assets {

struct PackedAsset {
  std::string path;
  std::string content_type;
  std::string brotli;
  std::size_t size = 0;
};

// A C++ string literal that denotes exactly `bytes` (before its terminating NUL). Bytes other than printable
// ASCII are written as three-digit octal escapes, which never swallow the character after them.
std::string string_literal(std::string_view bytes);

// Defines korvel::shell::embedded_assets() over `assets`, which must be sorted by path.
std::string table_source(const std::vector<PackedAsset>& assets, std::string_view origin);

}  // namespace korvel::pack_assets
