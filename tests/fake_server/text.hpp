#pragma once
// Small text helpers shared by the server's files.

#include <string>
#include <string_view>

namespace korvel::fake {

std::string to_lower(std::string_view text);         // ASCII only: header names, nicknames, hex codes
std::string random_hex(std::size_t bytes);           // from the system's cryptographic generator
std::string hex_of(std::string_view bytes);          // lowercase, two digits a byte
std::string random_uuid_v4();                        // lowercase hyphenated
std::size_t code_points(std::string_view utf8);      // of valid UTF-8
std::string_view trim_blank(std::string_view text);  // without spaces, tabs and line breaks around it

}  // namespace korvel::fake
