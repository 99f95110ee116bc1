#pragma once
// UUIDs in the text forms the page may use, written back in one canonical form.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // Accepts 32 digits, the 36-character hyphenated form, that form in braces, or behind "urn:uuid:" in any
  // case. Hex digits may be upper- or lowercase. The error is the reason alone, without a prefix.
  static Expected<Uuid, std::string> parse(std::string_view text);

  std::string hyphenated() const;  // 8-4-4-4-12, lowercase
  std::string simple() const;      // 32 lowercase digits

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

}  // namespace korvel
