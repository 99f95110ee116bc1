#pragma once
// The settings object handed to the updater. Its four keys are the updater's own names; every other updater
// setting keeps its default.

#include <array>
#include <string>
#include <string_view>

#include "app/config/build_settings.hpp"

namespace korvel::app {

struct UpdateFeed {
  std::array<std::string_view, 1> endpoints;
  std::string_view pubkey;  // Base64 text of a minisign public-key file (build setting KORVEL_UPDATE_PUBKEY)
  bool require_signed_version = true;  // a signature that does not name its version is refused
  std::string_view windows_install_mode;
};

inline constexpr UpdateFeed kUpdateFeed{
    .endpoints = {"https://" KORVEL_BUILD_CHAT_HOST "/updates/windows/latest.json"},
    .pubkey = KORVEL_BUILD_UPDATE_PUBKEY,
    .require_signed_version = true,
    .windows_install_mode = "passive",
};

// {"endpoints":[…],"pubkey":"…","requireSignedVersion":true,"windows":{"installMode":"passive"}}
std::string update_feed_json(const UpdateFeed& feed = kUpdateFeed);

}  // namespace korvel::app
