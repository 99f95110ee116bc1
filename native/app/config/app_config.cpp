/*
 * Fills the configuration from constants and stops at the first that does not parse, naming it in
 * the failure.
 */
#include "app/config/app_config.hpp"

#include "app/config/endpoints.hpp"

namespace korvel::app {

Expected<AppConfig, std::string> build_app_config() {
  AppConfig config;
  auto version = parse_semantic_version(kVersionText);
  if (!version) return fail("the version \"" + std::string(kVersionText) + "\": " + version.error());
  config.version = std::move(*version);

  auto dev_server = parse_url_origin(kDevServerUrl);
  if (!dev_server) return fail("the dev server address: " + dev_server.error());
  config.dev_server = std::move(*dev_server);

  // A copy of the constant, so later changes to the window's decorations leave kMainWindow as it
  // is.
  config.windows = {kMainWindow};
  return config;
}

}  // namespace korvel::app
