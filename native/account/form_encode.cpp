/*
 * Encodes a value in one pass, sorting each byte into kept, space or escaped.
 */
#include "account/form_encode.hpp"

namespace korvel {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

constexpr bool stays_as_is(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
         b == '.' || b == '_';
}

}  // namespace

std::string form_urlencode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // `char` may be signed; without the cast, byte 0xD0 could turn negative and index outside
    // `kHexDigits` instead of giving "%D0".
    const auto b = static_cast<unsigned char>(c);
    if (stays_as_is(b)) {
      out += c;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 0x0F];
    }
  }
  return out;
}

}  // namespace korvel
