/*
 * Judges file names and rewrites accepted ones for saving. Both public functions work on decoded
 * Unicode scalar values, so limits and refused characters apply to characters rather than bytes.
 * The rewrite starts with the same validity check, then trims, replaces characters, deals with
 * reserved names and encodes back to UTF-8. That order matters, because the reserved-name test has
 * to see the name as it will be stored.
 */
#include "chat/file_name.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel {
namespace {

constexpr std::size_t kLongestName = 180;  // characters
constexpr char32_t kReplacement = U'_';

// The characters Windows refuses in a name, and the bidirectional embedding, override and isolate controls.
bool is_replaced(char32_t c) {
  constexpr std::u32string_view kRefused = U"\"*:<>?|";
  return kRefused.find(c) != std::u32string_view::npos || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Scalar values of well-formed UTF-8, or none.
std::optional<std::u32string> decode(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes. The bytes C0 AF carry the bits of "/" (0x2F)
    // in two bytes; 0x2F is below 0x80, so this overlong form is refused.
    char32_t least = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by 0xF8 and
      // above.
      return std::nullopt;
    }
    // A sequence cut off by the end of the text. The subtraction can't wrap, as i is below the
    // size inside the loop.
    if (bytes.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
      // sign.
      c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    i += length;
  }
  return out;
}

// The reverse of decode. It checks nothing itself and relies on being given scalar values, which
// decode guarantees and the later replacements keep.
void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Returns a view into the caller's characters, so they must outlive it.
std::u32string_view trimmed(std::u32string_view s) {
  while (!s.empty() && is_white_space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && is_white_space(s.back()))
    s.remove_suffix(1);
  return s;
}

char32_t ascii_upper(char32_t c) {
  return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

char32_t ascii_lower(char32_t c) {
  return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

template <class Fold>
std::u32string folded(std::u32string_view s, Fold fold) {
  std::u32string out(s);
  std::transform(out.begin(), out.end(), out.begin(), fold);
  return out;
}

// The device names Windows keeps in every folder, with or without an extension, and the files its shell
// reads by name.
bool is_reserved(std::u32string_view name) {
  constexpr std::array<std::u32string_view, 6> kDevices{U"CON", U"PRN",    U"AUX",
                                                        U"NUL", U"CONIN$", U"CONOUT$"};
  constexpr std::array<std::u32string_view, 2> kNumbered{U"COM", U"LPT"};
  constexpr std::u32string_view kPortDigits = U"0123456789\u00B9\u00B2\u00B3";
  constexpr std::array<std::u32string_view, 2> kShellFiles{U"desktop.ini", U"autorun.inf"};

  // Only the part before the first dot counts as the device name: "con.tar.gz" gives "con", and
  // "nul .txt" gives "nul" once the blank is dropped.
  std::u32string_view base = name.substr(0, name.find(U'.'));
  while (!base.empty() && is_white_space(base.back()))
    base.remove_suffix(1);
  const std::u32string upper = folded(base, ascii_upper);
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
  for (std::u32string_view numbered : kNumbered) {
    // Exactly one digit may follow: "com1" is reserved, "com10" is one character too long. The
    // superscript digits count as well.
    if (upper.size() == numbered.size() + 1 && upper.starts_with(numbered) &&
        kPortDigits.find(upper.back()) != std::u32string_view::npos)
      return true;
  }
  // Shell files are matched by the whole name, so "desktop.ini.txt" is not reserved.
  const std::u32string lower = folded(name, ascii_lower);
  return std::find(kShellFiles.begin(), kShellFiles.end(), lower) != kShellFiles.end();
}

}  // namespace

bool is_valid_file_name(std::string_view name) {
  const auto chars = decode(name);
  if (!chars) return false;
  const std::u32string_view inner = trimmed(*chars);
  if (inner.empty() || inner == U"." || inner == U"..") return false;
  if (chars->size() > kLongestName) return false;
  // Runs over the untrimmed characters, so a tab or line break at either end refuses the name even
  // though trimming would have removed it.
  return std::none_of(chars->begin(), chars->end(),
                      [](char32_t c) { return c == U'/' || c == U'\\' || is_control(c); });
}

std::optional<std::string> storable_file_name(std::string_view name) {
  if (!is_valid_file_name(name)) return std::nullopt;
  // The dereference relies on the check above, which has already decoded the same bytes
  // successfully.
  std::u32string chars(trimmed(*decode(name)));
  while (!chars.empty() && (chars.back() == U'.' || chars.back() == U' '))
    chars.pop_back();
  // Possible for an accepted name: "..." is neither "." nor "..", yet consists of nothing but
  // dots.
  if (chars.empty()) return std::nullopt;
  std::replace_if(chars.begin(), chars.end(), is_replaced, kReplacement);
  // Comes after the dots and spaces are dropped, so "con." is seen as "con" and becomes "_con".
  // The extra character can take a name of 180 characters to 181.
  if (is_reserved(chars)) chars.insert(chars.begin(), kReplacement);
  std::string out;
  // Enough for any result: a replacement is one byte and never longer than what it replaces, and
  // at most one "_" is added.
  out.reserve(name.size() + 1);
  for (char32_t c : chars)
    encode(c, out);
  return out;
}

}  // namespace korvel
