#pragma once
// The two local origins the shell intercepts. Both are "localhost" names, so the engine treats them as secure
// contexts (media devices, clipboard, crypto.randomUUID) although they are plain http; neither ever reaches
// DNS.

#include <string_view>

namespace korvel::shell {

inline constexpr std::string_view kAppScheme = "http";
inline constexpr std::string_view kAppHost = "korvel.localhost";
inline constexpr std::string_view kAppOrigin = "http://korvel.localhost";
inline constexpr std::string_view kAppStartUrl = "http://korvel.localhost/";

inline constexpr std::string_view kIpcHost = "ipc.localhost";
inline constexpr std::string_view kIpcOrigin = "http://ipc.localhost";

}  // namespace korvel::shell
