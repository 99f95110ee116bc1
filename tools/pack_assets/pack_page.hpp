#pragma once
// Packing a built page folder: list, check against the expected list, compress.

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/expected.hpp"
#include "pack_assets/table_source.hpp"

namespace korvel::pack_assets {

// The page's files, sorted by path. The error is the whole message for the build log.
Expected<std::vector<PackedAsset>, std::string> pack_page(const std::filesystem::path& page_dir,
                                                          const std::vector<std::string>& expected);

}  // namespace korvel::pack_assets
