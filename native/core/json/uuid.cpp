/*
 * Parses UUID text into 16 bytes and formats those bytes back. Parsing strips at most one wrapper,
 * the URN prefix or a pair of braces, then tries the strict readers. Only when they refuse is the
 * text walked again to word the reason, so a valid id never pays for diagnostics. The number of
 * characters stripped travels along with the body, which lets an error give a position in the text
 * as the caller passed it.
 */
#include "core/json/uuid.hpp"

#include "core/base/text.hpp"

#include <algorithm>
#include <cctype>

namespace korvel {
namespace {

// Digits in each group: 32 in total, or 36 characters with the four hyphens between them.
constexpr std::array<std::size_t, 5> kGroupLengths{8, 4, 4, 4, 12};
constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kUrnPrefix = "urn:uuid:";

bool has_urn_prefix(std::string_view text) {
  if (text.size() < kUrnPrefix.size()) return false;
  for (std::size_t i = 0; i < kUrnPrefix.size(); ++i) {
    // The cast matters: std::tolower is undefined for negative values, which a non-ASCII byte
    // would be where char is signed.
    if (std::tolower(static_cast<unsigned char>(text[i])) != kUrnPrefix[i]) return false;
  }
  return true;
}

// The bytes of the UTF-8 character that starts at `index` (cut short only if the text itself is).
std::string_view character_at(std::string_view text, std::size_t index) {
  const auto lead = static_cast<unsigned char>(text[index]);
  // The lead byte tells the length: 0xD0 gives 2, 0xE2 gives 3. A stray continuation byte (0x80 to
  // 0xBF) counts as one, and substr clamps at the end of the text.
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return text.substr(index, length);
}

// Names the whole character, so that the error text, which reaches the page, stays valid UTF-8.
std::string invalid_character(std::string_view text, std::size_t index, std::size_t offset) {
  // The position is one-based and counts bytes: in "{x}" the x has index 0 and offset 1, so it is
  // reported at 2.
  return "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `" +
         std::string(character_at(text, index)) + "` at " + std::to_string(offset + index + 1);
}

// Explains why `body` (prefix and braces already removed, `offset` characters in) is no UUID.
std::string explain(std::string_view body, std::size_t offset, bool wrapped) {
  // A bad character is reported ahead of any wrong count or length.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '-' && hex_digit_value(body[i]) < 0) return invalid_character(body, i, offset);
  }
  if (body.find('-') == std::string_view::npos) {
    // Only bare text may leave out the hyphens, so 32 digits in braces count as a single group
    // instead of a simple form.
    if (wrapped) return "invalid group count: expected 5, found 1";
    return "invalid length: expected length 32 for simple format, found " + std::to_string(body.size());
  }
  const auto groups = static_cast<std::size_t>(std::count(body.begin(), body.end(), '-')) + 1;
  if (groups != kGroupLengths.size()) {
    return "invalid group count: expected 5, found " + std::to_string(groups);
  }
  std::size_t group = 0, start = 0;
  // Runs one step past the end so that the last group is closed too. The count check above keeps
  // `group` below 5 whenever it is used as an index.
  for (std::size_t i = 0; i <= body.size(); ++i) {
    if (i < body.size() && body[i] != '-') continue;
    if (i - start != kGroupLengths[group]) {
      return "invalid group length in group " + std::to_string(group) + ": expected " +
             std::to_string(kGroupLengths[group]) + ", found " + std::to_string(i - start);
    }
    ++group;
    start = i + 1;
  }
  return "invalid length: found " + std::to_string(body.size());
}

// Needs at least 32 characters, which both callers check first. On failure `out` may be partly
// filled and must not be used. "a5" becomes 10 << 4 | 5, that is 0xA5.
bool read_digits(std::string_view digits, Uuid& out) {
  for (std::size_t i = 0; i < 16; ++i) {
    const int hi = hex_digit_value(digits[2 * i]);
    const int lo = hex_digit_value(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return true;
}

bool read_hyphenated(std::string_view text, Uuid& out) {
  // The size is tested first so that the fixed indexes stay in range. They follow from the group
  // lengths: 8, then 8 + 1 + 4 = 13, and so on.
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    return false;
  std::string digits;
  digits.reserve(32);
  for (char c : text) {
    if (c != '-') digits += c;
  }
  // A fifth hyphen among the 36 characters leaves only 31 digits; the count stops read_digits from
  // reading past the end.
  return digits.size() == 32 && read_digits(digits, out);
}

}  // namespace

Expected<Uuid, std::string> Uuid::parse(std::string_view text) {
  Uuid out;
  std::string_view body = text;
  std::size_t offset = 0;
  if (has_urn_prefix(body)) {
    body.remove_prefix(kUrnPrefix.size());
    offset = kUrnPrefix.size();
  } else if (body.size() >= 2 && body.front() == '{' && body.back() == '}') {
    body = body.substr(1, body.size() - 2);
    offset = 1;
  }
  const bool wrapped = offset != 0;
  if (!wrapped && body.size() == 32 && read_digits(body, out)) return out;
  if (body.size() == 36 && read_hyphenated(body, out)) return out;
  return fail(explain(body, offset, wrapped));
}

std::string Uuid::hyphenated() const {
  std::string s;
  s.reserve(36);
  for (std::size_t i = 0; i < 16; ++i) {
    // Bytes 4, 6, 8 and 10 begin the second to fifth groups, after 8, 12, 16 and 20 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 0xF];
  }
  return s;
}

std::string Uuid::simple() const {
  std::string s;
  s.reserve(32);
  for (auto b : bytes) {
    s += kHex[b >> 4];
    s += kHex[b & 0xF];
  }
  return s;
}

}  // namespace korvel
