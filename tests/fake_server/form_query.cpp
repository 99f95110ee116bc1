/*
 * Looks up a key in a raw query string: form_value walks the '&'-separated pairs from the left,
 * and form_decode undoes the escapes of names and values alike.
 */
#include "fake_server/form_query.hpp"

#include "core/base/text.hpp"

namespace korvel::fake {
namespace {

std::optional<std::string> form_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both digits must be present: for a trailing "%4", i + 2 equals the size and the escape is
      // refused before anything past the end is read.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_digit_value(text[i + 1]);
      const int low = hex_digit_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> form_value(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto eq = pair.find('=');
    auto name = form_decode(pair.substr(0, eq));
    // A name with a broken escape is passed over, whereas a broken value in the first matching
    // pair ends the search with nothing.
    if (!name || *name != key) continue;
    return form_decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace korvel::fake
