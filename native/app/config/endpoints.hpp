#pragma once
// The origins the page lives on and talks to. The chat server's host is a build setting (KORVEL_CHAT_HOST).

#include <string_view>

#include "app/config/build_settings.hpp"

namespace korvel::app {

// The page's own origin, "'self'" to its content policy. Both origins are answered by the host itself and
// never reach the network.
inline constexpr std::string_view kAppOrigin = "http://korvel.localhost";
inline constexpr std::string_view kIpcOrigin = "http://ipc.localhost";
// The bridge's custom scheme; listed in connect-src beside the IPC origin.
inline constexpr std::string_view kIpcScheme = "ipc:";

inline constexpr std::string_view kChatHost = KORVEL_BUILD_CHAT_HOST;
inline constexpr std::string_view kChatHttpsOrigin = "https://" KORVEL_BUILD_CHAT_HOST;
inline constexpr std::string_view kChatWssOrigin = "wss://" KORVEL_BUILD_CHAT_HOST;
inline constexpr std::string_view kApiBaseUrl = "https://" KORVEL_BUILD_CHAT_HOST "/v1";

// Only a development build, which loads the page from the front end's dev server, uses these.
inline constexpr std::string_view kDevServerUrl = "http://localhost:1420";
inline constexpr std::string_view kDevServerSocket = "ws://localhost:1420";

}  // namespace korvel::app
