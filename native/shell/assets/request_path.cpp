#include "shell/assets/request_path.hpp"

#include "core/base/text.hpp"

#include <cstddef>
#include <optional>

namespace korvel::shell {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

struct Lead {
  std::size_t length;  // of the whole sequence
  unsigned char second_low;
  unsigned char second_high;
};

// Well-formed UTF-8 by its first byte (Unicode table 3-7): the second byte's range is what excludes overlong
// forms, surrogates and values above U+10FFFF; every later byte is 80..BF.
std::optional<Lead> lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return Lead{2, 0x80, 0xBF};
  if (b == 0xE0) return Lead{3, 0xA0, 0xBF};
  if (b == 0xED) return Lead{3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return Lead{3, 0x80, 0xBF};
  if (b == 0xF0) return Lead{4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return Lead{4, 0x80, 0xBF};
  if (b == 0xF4) return Lead{4, 0x80, 0x8F};
  return std::nullopt;
}

// How many bytes from `at` form a valid sequence, or, as a negative number, how long the maximal ill-formed
// subsequence is there (at least one byte).
std::ptrdiff_t scan(std::string_view bytes, std::size_t at) {
  const auto b = static_cast<unsigned char>(bytes[at]);
  if (b < 0x80) return 1;
  const auto lead = lead_of(b);
  if (!lead) return -1;
  for (std::size_t k = 1; k < lead->length; ++k) {
    if (at + k >= bytes.size()) return -static_cast<std::ptrdiff_t>(k);
    const auto c = static_cast<unsigned char>(bytes[at + k]);
    const unsigned char low = k == 1 ? lead->second_low : 0x80;
    const unsigned char high = k == 1 ? lead->second_high : 0xBF;
    if (c < low || c > high) return -static_cast<std::ptrdiff_t>(k);
  }
  return static_cast<std::ptrdiff_t>(lead->length);
}

}  // namespace

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto n = scan(bytes, at);
    if (n > 0) {
      out.append(bytes.substr(at, static_cast<std::size_t>(n)));
      at += static_cast<std::size_t>(n);
    } else {
      out.append(kReplacement);
      at += static_cast<std::size_t>(-n);
    }
  }
  return out;
}

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escape = text[i] == '%' && i + 2 < text.size();
    const int high = escape ? hex_digit_value(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit_value(text[i + 2]) : -1;
    if (low >= 0) {
      bytes.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return replace_invalid_utf8(bytes);
}

std::string normalize_request_path(std::string_view url_path) {
  url_path = url_path.substr(0, url_path.find_first_of("?#"));
  if (url_path.ends_with('/')) url_path.remove_suffix(1);
  std::string path = percent_decode_lossy(url_path);
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

}  // namespace korvel::shell
