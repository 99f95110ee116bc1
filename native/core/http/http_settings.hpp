#pragma once
// The fixed settings of every request the program sends.

#include <chrono>
#include <cstddef>

namespace korvel::http_settings {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kConnectTimeout = 3s;
// Default for the whole request, body included; slow transfers ask for longer on their request.
inline constexpr std::chrono::milliseconds kRequestTimeout = 12s;

// Body bytes held for a consumer that has not asked for them yet; past this the transfer is paused, so a slow
// reader never makes the client buffer a whole download.
inline constexpr std::size_t kBodyHighWater = 64 * 1024;

// Where system certificates are looked for when the library reports no built-in bundle.
inline constexpr const char* kFallbackSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

}  // namespace korvel::http_settings
