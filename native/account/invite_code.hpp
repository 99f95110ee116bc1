#pragma once
// The form of a registration invite as the server issues it.

#include <string_view>

namespace korvel {

// Four groups of eight lower-case hex digits joined by "-": 35 characters. The page pastes the code into the
// registration form of another user, so a malformed one is refused here rather than handed on.
bool is_invite_code(std::string_view code);

}  // namespace korvel
