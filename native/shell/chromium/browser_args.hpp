#pragma once
// The command line of the browser: the measured set of flags that keeps it a private, single-window web view
// driven only over the pipe, with nothing reaching the network on its own.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/host/shell_config.hpp"
#include "shell/window/native_window.hpp"

namespace korvel::shell::chromium {

struct BrowserLaunch {
  std::filesystem::path profile_dir;
  std::string product_name;
  int width = 0;
  int height = 0;
  std::optional<WindowOrigin> origin;  // none: where the browser and the window manager put it
  std::string background;              // "#RRGGBB"
  std::string wm_class;
  bool extensions = false;   // off: not even the browser's own component extensions
  std::string remote_host;   // exempt from the resolver block when not empty
  bool as_root = false;      // Chromium's sandbox refuses to run as root
  bool small_shm = false;    // /dev/shm too small for the renderer's shared memory
  bool x11_display = false;  // an X display exists: keep Chromium on X11 for the native window
#ifdef KORVEL_TEST_HOOKS
  TestHooks test;
#endif
};

// The title-only page the browser starts on: the real start URL must wait until interception is on.
std::string start_page_url(const std::string& product_name, const std::string& background);

std::vector<std::string> browser_arguments(const BrowserLaunch& launch);

// The environment the browser starts with: only what it needs from the host's `environ`-style list (the
// display, the user's folders and locale, the session bus), with a fixed PATH. Proxy settings, injected
// libraries and the Debian wrapper's variables stay behind.
std::vector<std::string> browser_environment(const char* const* host_environment);

}  // namespace korvel::shell::chromium
