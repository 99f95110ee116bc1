/*
 * Builds a ResponseHead from raw header lines fed one at a time. feed() strips the line end and
 * treats the rest as a status line, the blank line that ends a head, a continuation or a name with
 * its value. It returns true once the head is complete, after finish() has worked out the declared
 * length. Names are stored in lower case and looked up without regard to case.
 */
#include "core/http/response_head.hpp"

#include <algorithm>
#include <charconv>

namespace korvel {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view text) {
  auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string_view strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// "HTTP/1.1 204 No Content" -> 204; anything else -> 0.
int status_of(std::string_view line) {
  auto space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  // At most three characters are taken; a shorter piece such as "20" fails the size test below and
  // gives 0.
  auto digits = line.substr(space + 1, 3);
  int status = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() != 3) return 0;
  return status;
}

std::optional<std::uint64_t> length_of(std::string_view value) {
  std::uint64_t n = 0;
  if (value.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The whole value must be a number that fits: "12x" or one too big for 64 bits counts as no
  // length.
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::string_view> ResponseHead::header(std::string_view name) const {
  // When a header is repeated, the first one received wins.
  for (const auto& [n, v] : headers) {
    if (same_name(n, name)) return std::string_view(v);
  }
  return std::nullopt;
}

bool ResponseHeadParser::feed(std::string_view raw) {
  if (complete_) return true;  // trailers
  auto line = strip_line_end(raw);
  if (line.starts_with("HTTP/")) {
    // Every status line starts a new answer; only the last one before the body counts.
    head_ = ResponseHead{};
    head_.status = status_of(line);
    return false;
  }
  if (line.empty()) {
    // The blank line after an interim 1xx answer does not complete the head: after a 100 the
    // parser waits for the next status line. Status 0, an unreadable one, still completes it.
    if (head_.status >= 200 || head_.status == 0) finish();
    return complete_;
  }
  if (line.front() == ' ' || line.front() == '\t') {
    // An obsolete folded continuation belongs to the header before it.
    if (!head_.headers.empty()) {
      auto& value = head_.headers.back().second;
      // The fold becomes one space: "a" continued by a line "  b" is stored as "a b".
      value += ' ';
      value += trim(line);
    }
    return false;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  // Split at the first colon only, so a value such as "host:8080" stays whole.
  head_.headers.emplace_back(lowered(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  return false;
}

void ResponseHeadParser::finish() {
  complete_ = true;
  auto encoding = head_.header("transfer-encoding");
  if (encoding && !encoding->empty()) return;  // the length of a chunked body is not declared
  if (auto length = head_.header("content-length")) head_.content_length = length_of(*length);
}

}  // namespace korvel
