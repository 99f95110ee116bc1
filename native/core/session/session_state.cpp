/*
 * Decides whether a token can stand in a header line.
 */
#include "core/session/session_state.hpp"

namespace korvel {

bool is_usable_token(std::string_view token) {
  if (token.empty()) return false;
  for (char c : token) {
    // Where char is signed, a byte such as 0x80 would be negative and fail the 0x20 test.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

}  // namespace korvel
