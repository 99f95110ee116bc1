#include "core/base/text.hpp"

#include <cstdint>
#include <string>

namespace korvel {

namespace {

// Per lead byte: the length of the sequence and the range its second byte must fall in. The narrowed ranges
// after E0, ED, F0 and F4 are what exclude overlong forms, surrogates and code points above U+10FFFF.
struct LeadRule {
  std::uint8_t first, last;  // lead byte range
  int length;
  std::uint8_t second_min, second_max;
};

constexpr LeadRule kLeadRules[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const LeadRule* rule_for(std::uint8_t lead) {
  for (const auto& rule : kLeadRules) {
    if (lead >= rule.first && lead <= rule.last) return &rule;
  }
  return nullptr;
}

bool is_continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// How many bytes from `i` on belong to one character: its whole length when it is well-formed, otherwise the
// longest start of one that could still have become a character (at least 1), with `whole` false.
std::size_t character_span(std::string_view bytes, std::size_t i, bool& whole) {
  const auto lead = static_cast<std::uint8_t>(bytes[i]);
  whole = lead < 0x80;
  if (whole) return 1;
  const LeadRule* rule = rule_for(lead);
  if (rule == nullptr) return 1;
  std::size_t n = 1;
  for (; n < static_cast<std::size_t>(rule->length) && i + n < bytes.size(); ++n) {
    const auto next = static_cast<std::uint8_t>(bytes[i + n]);
    const bool fits = n == 1 ? next >= rule->second_min && next <= rule->second_max : is_continuation(next);
    if (!fits) return n;
  }
  whole = n == static_cast<std::size_t>(rule->length);
  return n;
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    bool whole = true;
    i += character_span(bytes, i, whole);
    if (!whole) return false;
  }
  return true;
}

std::string whole_characters(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    bool whole = true;
    const std::size_t n = character_span(bytes, i, whole);
    if (whole) {
      out.append(bytes.substr(i, n));
    } else {
      out.append(kReplacementCharacter);
    }
    i += n;
  }
  return out;
}

}  // namespace korvel
