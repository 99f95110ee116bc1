#pragma once
// The configuration's one window, "main", as the shell creates it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/config/identity.hpp"
#include "shell/host/main_label.hpp"

namespace korvel::app {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0xFF;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct WebViewConfig {
  bool scripts = true;
  bool accelerator_keys = true;
  bool zoom_hotkeys = false;
  bool extensions = false;
  bool private_mode = false;
  bool link_previews = true;
  // Off: the browser's own suggestion lists and "save this?" offers would cover the page.
  bool autofill = false;
  // The page is served from the plain-http asset origin; its https form would be another origin to the CSP
  // and to the page's web storage.
  bool https_asset_origin = false;
};

struct WindowConfig {
  std::string_view label;
  std::string_view start_page;  // a path of the embedded assets
  std::string_view title;
  Size inner_size;
  Size min_inner_size;
  std::optional<Size> max_inner_size;
  bool centred = true;  // no position is given: the window opens in the middle of the screen
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool maximized = false;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  // On here; start-up switches it off, so the page draws its own window bar.
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  // Shown by the window and the web view until the page paints, so the start shows no white flash.
  Rgba background;
  // Off, so that files dropped on the window reach the page as ordinary drag-and-drop events.
  bool shell_handles_file_drop = false;
  WebViewConfig web_view;
};

inline constexpr WindowConfig kMainWindow{
    .label = shell::kMainLabel,
    .start_page = "index.html",
    .title = kProductName,
    .inner_size = {1152, 748},
    .min_inner_size = {760, 620},
    .max_inner_size = std::nullopt,
    .background = {0x13, 0x2B, 0x46, 0xFF},
};

// The name the desktop knows the window by: the engine gives it to its window (on X11 the browser is started
// with --class=<this>), and the native window finds the window by it.
inline constexpr std::string_view kWindowClass = "korvel-zari";

}  // namespace korvel::app
