#include "core/base/text.hpp"

#include <cstdint>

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

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const LeadRule* rule = rule_for(lead);
    if (rule == nullptr || bytes.size() - i < static_cast<std::size_t>(rule->length)) return false;
    const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
    if (second < rule->second_min || second > rule->second_max) return false;
    for (int k = 2; k < rule->length; ++k) {
      if (!is_continuation(static_cast<std::uint8_t>(bytes[i + k]))) return false;
    }
    i += rule->length;
  }
  return true;
}

}  // namespace korvel
