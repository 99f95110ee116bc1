#pragma once
// The signed-in state behind the session lock.

#include <chrono>
#include <optional>
#include <string>

#include "core/session/identity.hpp"

namespace korvel {

using SteadyClock = std::chrono::steady_clock;

struct SessionState {
  std::string token;
  std::optional<SteadyClock::time_point> last_check;  // when the server last confirmed the token
  IdentityRef identity;                               // none until confirmed
};

// A token is sent in a header line of every request; one holding a control character could inject more lines.
bool is_usable_token(std::string_view token);

}  // namespace korvel
