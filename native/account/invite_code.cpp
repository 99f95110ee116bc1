/*
 * Judges an invite code by its form alone: the length first, then each character by its place.
 */
#include "account/invite_code.hpp"

#include <cstddef>

namespace korvel {
namespace {

constexpr std::size_t kGroups = 4;
constexpr std::size_t kGroupLength = 8;
constexpr std::size_t kCodeLength = kGroups * kGroupLength + (kGroups - 1);

constexpr bool is_lower_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool is_invite_code(std::string_view code) {
  if (code.size() != kCodeLength) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    // Counting from 0, i % 9 == 8 holds at 8, 17 and 26, the three places of a dash.
    const bool separator_place = i % (kGroupLength + 1) == kGroupLength;
    if (separator_place ? code[i] != '-' : !is_lower_hex(code[i])) return false;
  }
  return true;
}

}  // namespace korvel
