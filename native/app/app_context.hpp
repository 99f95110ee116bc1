#pragma once
// What start-up builds and checks once, before the shell exists: the configuration and the page's files, each
// window's start file found among them, and the permission tables checked. The shell itself is given what
// app_shell_config.hpp makes of the configuration's window "main".

#include <span>
#include <string>

#include "app/config/app_config.hpp"
#include "core/base/expected.hpp"
#include "shell/assets/embedded_asset.hpp"

namespace korvel::app {

struct AppContext {
  AppConfig config;
  std::span<const shell::EmbeddedAsset> assets;
};

// Fails only for a broken build: a constant that does not parse, a window pattern the permission check would
// misread, or a page without its start file.
Expected<AppContext, std::string> build_app_context(std::span<const shell::EmbeddedAsset> assets);

// The page draws its own window bar, so the first window labelled "main" loses its system frame; any other
// window keeps what it was configured with.
void remove_main_decorations(AppConfig& config);

// The first window labelled "main": the one the shell creates. None only in a broken build.
const WindowConfig* main_window(const AppConfig& config);

}  // namespace korvel::app
