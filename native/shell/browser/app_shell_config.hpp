#pragma once
// The shell as this application runs it: the embedded page under the production policy, the permission
// tables, the X11 frame, and the window of the application's configuration.

#include <filesystem>

#include "app/config/window_config.hpp"
#include "shell/browser/shell_config.hpp"

namespace korvel::shell {

// `data_dir`: the application's local data folder (the profile goes into its "webview" folder). `window`:
// the configuration's window "main" as start-up left it; its size, minimum size, frame, place, colour and
// web-view switches are what the shell runs with.
ShellConfig app_shell_config(std::filesystem::path data_dir, const app::WindowConfig& window);

// The parts, for a caller that assembles its own configuration.
AssetSource embedded_asset_source();
HtmlPolicy production_html_policy();
AclCheck app_acl();

}  // namespace korvel::shell
