/*
 * Builds the configuration and refuses to go on unless the permission tables pass their check and
 * the start page of each configured window is embedded. Two helpers then pick the main window out
 * of that configuration, one to change it and one to hand it out.
 */
#include "app/app_context.hpp"

#include "shell/acl/grants.hpp"
#include "shell/assets/resolve.hpp"
#include "shell/host/main_label.hpp"

namespace korvel::app {

Expected<AppContext, std::string> build_app_context(std::span<const shell::EmbeddedAsset> assets) {
  auto config = build_app_config();
  if (!config) return fail("the configuration: " + config.error());
  if (auto grants = shell::validate_grants(); !grants)
    return fail("the permission tables: " + grants.error());
  for (const WindowConfig& window : config->windows) {
    const std::string start = "/" + std::string(window.start_page);
    if (!shell::find_asset(assets, start)) {
      return fail("the page: the start file " + start + " of window \"" + std::string(window.label) +
                  "\" is not among the " + std::to_string(assets.size()) + " embedded files");
    }
  }
  // The context only views the assets through the span, so their storage must outlive it.
  return AppContext{std::move(*config), assets};
}

void remove_main_decorations(AppConfig& config) {
  for (WindowConfig& window : config.windows) {
    if (window.label == shell::kMainLabel) {
      window.decorations = false;
      return;
    }
  }
}

const WindowConfig* main_window(const AppConfig& config) {
  for (const WindowConfig& window : config.windows) {
    // Points into config.windows, so it holds only until that vector reallocates or is destroyed.
    if (window.label == shell::kMainLabel) return &window;
  }
  return nullptr;
}

}  // namespace korvel::app
