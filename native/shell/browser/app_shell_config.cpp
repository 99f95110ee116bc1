/*
 * Assembles the shell's configuration from the window settings and three callbacks: one serves
 * embedded files, one makes the policy, one checks permissions. The callbacks capture nothing, so
 * they can outlive the arguments they were set up beside, and each call does its work afresh.
 */
#include "shell/browser/app_shell_config.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/config/content_policy.hpp"
#include "app/config/csp_nonce.hpp"
#include "app/config/endpoints.hpp"
#include "app/config/identity.hpp"
#include "app/config/window_config.hpp"
#include "shell/acl/check_call.hpp"
#include "shell/assets/decompress.hpp"
#include "shell/assets/resolve.hpp"
#include "shell/browser/x11_frame.hpp"

namespace korvel::shell {
namespace {

std::string hex_colour(const app::Rgba& c) {
  // Room for "#", six digits and the terminating zero: 255, 128, 0 gives "#FF8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
  return text;
}

}  // namespace

AssetSource embedded_asset_source() {
  return [](std::string_view url_path) -> Expected<ServedFile, AssetMiss> {
    const EmbeddedAsset* asset = resolve_asset(url_path);
    // An unknown path already falls back to "/index.html", so a 404 means that the table lacks
    // even that; a 500 below means a file that was found but could not be restored.
    if (!asset) return fail(AssetMiss{404, "no embedded file for " + std::string(url_path)});
    auto body = decompress(*asset);
    if (!body) return fail(AssetMiss{500, std::string(describe(body.error()))});
    // The path handed on is the table's, not the requested one: a deep link answered by the page
    // is reported as "/index.html", and that ".html" ending is what earns the answer its policy.
    return ServedFile{std::string(asset->path), std::string(asset->content_type), std::move(*body)};
  };
}

HtmlPolicy production_html_policy() {
  return [] {
    // Drawn inside the callback, so that every policy it makes gets two new nonces rather than a
    // pair fixed at start-up.
    auto policy = app::production_policy_with_nonces(app::random_csp_nonce(), app::random_csp_nonce());
    // Our own nonces always pass; should they not, the policy without them is stricter still.
    return policy ? std::move(*policy) : app::production_policy();
  };
}

AclCheck app_acl() {
  return [](std::string_view window_label, bool local_page, std::string_view key) {
    return check_call(window_label, local_page, key);
  };
}

ShellConfig app_shell_config(std::filesystem::path data_dir, const app::WindowConfig& main) {
  ShellConfig config;
  config.product_name = std::string(app::kProductName);
  config.data_dir = std::move(data_dir);
  config.window = {main.inner_size.width, main.inner_size.height, hex_colour(main.background),
                   std::string(app::kWindowClass)};
  config.web_view = {main.web_view.zoom_hotkeys, main.web_view.extensions, main.web_view.autofill};
  // The page's calls and voice channels connect to the chat server's host over https and wss (the policy's
  // connect-src): that host alone is let through; everything else stays blocked.
  config.remote_host = std::string(app::kChatHost);
  config.assets = embedded_asset_source();
  config.html_policy = production_html_policy();
  config.acl = app_acl();
  // With DISPLAY unset or empty there is no X server to talk to, and config.frame keeps its
  // default.
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    // Packed as 0xRRGGBB: 0x12, 0x34, 0x56 becomes 0x123456. The frame settings below also read
    // config.window.wm_class, so config.window must be filled in before this block.
    const std::uint32_t background = (std::uint32_t{main.background.red} << 16) |
                                     (std::uint32_t{main.background.green} << 8) | main.background.blue;
    config.frame = std::make_shared<X11Frame>(
        X11FrameSettings{config.window.wm_class, main.min_inner_size.width, main.min_inner_size.height,
                         !main.decorations, main.centred, background});
  }
  return config;
}

}  // namespace korvel::shell
