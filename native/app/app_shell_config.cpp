/*
 * Assembles what the shell runs with from the main window's configuration, the embedded files, the
 * content policy and the permission check. Those last three are handed over as callables, so their
 * work is done when they are invoked and not while the configuration is built. The window's
 * settings, by contrast, are read from the configuration at once.
 */
#include "app/app_shell_config.hpp"

#include <cstdint>
#include <cstdio>

#include "app/config/content_policy.hpp"
#include "app/config/csp_nonce.hpp"
#include "app/config/endpoints.hpp"
#include "app/config/identity.hpp"
#include "app/icon/app_icon.hpp"
#include "shell/acl/check_call.hpp"
#include "shell/assets/decompress.hpp"
#include "shell/assets/resolve.hpp"

namespace korvel::app {
namespace {

std::string hex_colour(const Rgba& c) {
  // Room for seven characters and the terminating zero: 18, 18, 27 becomes "#12121B".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
  return text;
}

}  // namespace

shell::AssetSource embedded_asset_source() {
  return [](std::string_view url_path) -> Expected<shell::ServedFile, shell::AssetMiss> {
    const shell::EmbeddedAsset* asset = shell::resolve_asset(url_path);
    // An unknown path is a 404, while a file that is found but cannot be unpacked is a 500, since
    // the request itself was right.
    if (!asset) return fail(shell::AssetMiss{404, "no embedded file for " + std::string(url_path)});
    auto body = shell::decompress(*asset);
    if (!body) return fail(shell::AssetMiss{500, std::string(shell::describe(body.error()))});
    return shell::ServedFile{std::string(asset->path), std::string(asset->content_type), std::move(*body)};
  };
}

shell::HtmlPolicy production_html_policy() {
  return [] {
    // Drawn inside the lambda, so each call gets new values; drawn outside it, the same two nonces
    // would be repeated in every document.
    auto policy = production_policy_with_nonces(random_csp_nonce(), random_csp_nonce());
    // Our own nonces always pass; should they not, the policy without them is stricter still.
    return policy ? std::move(*policy) : production_policy();
  };
}

shell::AclCheck app_acl() {
  return [](std::string_view window_label, bool local_page, std::string_view key) {
    return shell::check_call(window_label, local_page, key);
  };
}

shell::NativeWindowSettings native_window_settings(const WindowConfig& main) {
  shell::NativeWindowSettings settings;
  settings.app_id = std::string(kWindowClass);
  settings.min_width = main.min_inner_size.width;
  settings.min_height = main.min_inner_size.height;
  // The setting is the reverse of decorations and is read here once: a change to the window's
  // decorations must come before this call to have an effect.
  settings.frameless = !main.decorations;
  settings.centred = main.centred;
  // Packed as 0xRRGGBB: 18, 18, 27 becomes 0x12121B.
  settings.background = (std::uint32_t{main.background.red} << 16) |
                        (std::uint32_t{main.background.green} << 8) | main.background.blue;
  // One size serves as both width and height, so the icon's bitmaps have to be square.
  for (const auto& bitmap : app_icon())
    settings.icon.push_back({bitmap.size, bitmap.size, bitmap.rgba});
  return settings;
}

shell::ShellConfig app_shell_config(std::filesystem::path data_dir, const WindowConfig& main) {
  shell::ShellConfig config;
  config.product_name = std::string(kProductName);
  config.data_dir = std::move(data_dir);
  // The background goes out twice, as text here and as a packed number in the native settings;
  // both come from main.background and so agree.
  config.window = {main.inner_size.width, main.inner_size.height, hex_colour(main.background),
                   std::string(kWindowClass)};
  config.web_view = {main.web_view.zoom_hotkeys, main.web_view.extensions, main.web_view.autofill};
  // The page's calls and voice channels connect to the chat server's host over https and wss (the policy's
  // connect-src): that host alone is let through; everything else stays blocked.
  config.remote_host = std::string(kChatHost);
  config.assets = embedded_asset_source();
  config.html_policy = production_html_policy();
  config.acl = app_acl();
  config.native_window = shell::make_native_window(native_window_settings(main));
  return config;
}

}  // namespace korvel::app
