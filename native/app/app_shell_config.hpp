#pragma once
// The shell as this application runs it: the embedded page under the production policy, the permission
// tables, the platform's native window with the application's icon, and the window of the application's
// configuration.

#include <filesystem>

#include "app/config/window_config.hpp"
#include "shell/host/shell_config.hpp"
#include "shell/window/native_window.hpp"

namespace korvel::app {

// `data_dir`: the application's local data folder (the engine keeps its profile in it). `window`: the
// configuration's window "main" as start-up left it; its size, minimum size, frame, place, colour and
// web-view switches are what the shell runs with.
shell::ShellConfig app_shell_config(std::filesystem::path data_dir, const WindowConfig& window);

// The parts, for a caller that assembles its own configuration.
shell::AssetSource embedded_asset_source();
shell::HtmlPolicy production_html_policy();
shell::AclCheck app_acl();
shell::NativeWindowSettings native_window_settings(const WindowConfig& window);

}  // namespace korvel::app
