#pragma once
// The application configuration as the shell is given it: built once at start-up, from constants only.

#include <string>
#include <vector>

#include "app/config/identity.hpp"
#include "app/config/semantic_version.hpp"
#include "app/config/update_feed.hpp"
#include "app/config/url_origin.hpp"
#include "app/config/window_config.hpp"
#include "core/base/expected.hpp"

namespace korvel::app {

struct AppConfig {
  PackageInfo package = kPackage;
  std::string_view identifier = kIdentifier;
  SemanticVersion version;
  // In order; start-up switches off the decorations of the first window labelled "main" before the shell
  // creates it, so this is the one part that is changed after building.
  std::vector<WindowConfig> windows;
  UrlOrigin dev_server;
  UpdateFeed update_feed = kUpdateFeed;
};

// Parses the constants that have a syntax (the version, the dev server's address). Every one of them parses
// in a correct build, so a failure means a broken build and start-up must end with it.
Expected<AppConfig, std::string> build_app_config();

}  // namespace korvel::app
