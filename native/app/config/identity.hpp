#pragma once
// Who the application is. Every value is built in: nothing here is read from a file or the command line.

#include <string_view>

namespace korvel::app {

inline constexpr std::string_view kProductName = "Korvel Zari";
// The page carries its own copy of this text; the updater compares feeds against it.
inline constexpr std::string_view kVersionText = "0.5.3";
// Names the data and cache folders and starts the stored credential's target, so it must stay the same across
// releases or every user loses the remembered sign-in.
inline constexpr std::string_view kIdentifier = "app.korvelzari.client";

struct PackageInfo {
  std::string_view name;
  std::string_view version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

inline constexpr PackageInfo kPackage{
    .name = kProductName,
    .version = kVersionText,
    .authors = "",
    .description = "",
    .package_name = "korvel-talk",
};

}  // namespace korvel::app
