#pragma once
// The Content-Type that the shell sends for an embedded file, chosen once at build time by its extension.

#include <string_view>

namespace korvel::pack_assets {

std::string_view content_type_for(std::string_view path);

}  // namespace korvel::pack_assets
