#pragma once
// The application's own folders, named by its identifier inside the user's XDG data and cache folders.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/environment.hpp"
#include "core/base/expected.hpp"

namespace korvel::app {

using PathResult = Expected<std::filesystem::path, std::string>;

struct AppDirs {
  PathResult data;   // the remember marker and the browser profile: without it nothing can start
  PathResult cache;  // the photo cache: without it the application runs with no photo cache
};

// $XDG_DATA_HOME, else $HOME/.local/share, joined with the identifier. A relative value is ignored, as the
// XDG rules ask: it would name a different folder depending on where the program was started.
PathResult resolve_data_dir(const Environment& env, std::string_view identifier);

// $XDG_CACHE_HOME, else $HOME/.cache, joined with the identifier, by the same rules.
PathResult resolve_cache_dir(const Environment& env, std::string_view identifier);

AppDirs resolve_app_dirs(const Environment& env, std::string_view identifier);

}  // namespace korvel::app
