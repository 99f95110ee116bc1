#pragma once
// The page's files as they are built into the executable: each one a raw Brotli stream, decompressed only
// when the web view asks for it.

#include <cstddef>
#include <span>
#include <string_view>

namespace korvel::shell {

struct EmbeddedAsset {
  std::string_view path;  // absolute URL path, "/index.html"
  std::string_view content_type;
  std::span<const unsigned char> brotli;
  std::size_t size;  // of the decompressed file
};

// The table that the build packed from the page; sorted by path in byte order, each path once.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace korvel::shell
