#pragma once
// Small text helpers shared by the readers of outside input: UTF-8 and hexadecimal digits.

#include <string>
#include <string_view>

namespace korvel {

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing above U+10FFFF, no
// cut-off sequence. U+0000 is valid.
bool is_valid_utf8(std::string_view bytes);

// `bytes` as valid UTF-8 for quoting outside input: every well-formed character as it is, and every stretch
// that is not one (a stray byte, a sequence cut short) as one U+FFFD.
std::string whole_characters(std::string_view bytes);

// The value of a hexadecimal digit in either case, or -1.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace korvel
