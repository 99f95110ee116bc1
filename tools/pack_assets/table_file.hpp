#pragma once
// Writing the generated table so that the build only recompiles what changed.

#include <filesystem>
#include <string>

#include "core/base/expected.hpp"

namespace korvel::pack_assets {

enum class Written { unchanged, replaced };

// Leaves `target` alone, modification time included, when it already holds `text`: the page is rebuilt far
// more often than it changes, and a new time would recompile the table and relink the client. Otherwise
// writes `text` beside it and renames it over, so that an interrupted run never leaves half a table behind.
Expected<Written, std::string> write_table(const std::filesystem::path& target, const std::string& text);

}  // namespace korvel::pack_assets
