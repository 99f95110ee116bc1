/*
 * Turns a request path into a table entry by trying a fixed series of keys, each with a binary
 * search that relies on the table being sorted by path.
 */
#include "shell/assets/resolve.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "shell/assets/request_path.hpp"

namespace korvel::shell {

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view path) {
  const auto it =
      std::lower_bound(table.begin(), table.end(), path,
                       [](const EmbeddedAsset& asset, std::string_view p) { return asset.path < p; });
  return it != table.end() && it->path == path ? &*it : nullptr;
}

const EmbeddedAsset* resolve_asset(std::span<const EmbeddedAsset> table, std::string_view url_path) {
  const std::string path = "/" + normalize_request_path(url_path);
  // The order decides which file wins: "/docs/" is looked up as "/docs", "/docs.html",
  // "/docs/index.html" and last "/index.html".
  const std::array<std::string, 4> candidates{path, path + ".html", path + "/index.html", "/index.html"};
  for (const auto& candidate : candidates) {
    if (const auto* asset = find_asset(table, candidate)) return asset;
  }
  return nullptr;
}

}  // namespace korvel::shell
