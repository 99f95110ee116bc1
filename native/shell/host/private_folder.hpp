#pragma once
// A folder that only its owner may enter: the application's data folder and the engine's profile hold the
// remember marker, cookies and the page's storage.

#include <filesystem>
#include <string>

#include "core/base/expected.hpp"

namespace korvel::shell {

// Creates `folder` and every missing folder above it with mode 0700, so that none of them is ever wider
// whatever the umask; an existing `folder` that is wider (an older start made it 0755) is narrowed to 0700.
// Fails when a folder cannot be made, `folder` is no folder, or it cannot be narrowed (another user's).
Expected<void, std::string> make_private_folder(const std::filesystem::path& folder);

}  // namespace korvel::shell
