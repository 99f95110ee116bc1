#pragma once
// Which embedded file answers a page request. Unknown paths fall back to the page itself, so deep links into
// the page load it instead of failing.

#include <span>
#include <string_view>

#include "shell/assets/embedded_asset.hpp"

namespace korvel::shell {

// Exact lookup of an absolute path in a table sorted by path.
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view path);

// The first of path, path.html, path/index.html and index.html that the table holds; nullptr when it holds
// none (only a table without "/index.html"). `url_path` is the path of the request URL.
const EmbeddedAsset* resolve_asset(std::span<const EmbeddedAsset> table, std::string_view url_path);

// The same over the table built into this executable.
const EmbeddedAsset* resolve_asset(std::string_view url_path);

}  // namespace korvel::shell
