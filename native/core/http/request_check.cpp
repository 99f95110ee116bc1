/*
 * Checks a request's parts in turn and stops at the first bad one, which comes back as an
 * invalid_request error. The client's send task runs it before creating a transfer, so a refused
 * request never reaches the engine.
 */
#include "core/http/request_check.hpp"

#include <algorithm>
#include <string_view>

namespace korvel {
namespace {

constexpr std::string_view kScheme = "https://";

bool is_token_char(unsigned char c) {
  static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return is_token_char(c); });
}

bool is_method(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool is_url_text(std::string_view url) {
  // The scheme alone is not enough: at least one character must follow it.
  if (url.size() <= kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Unsigned, since plain char may be signed: bytes from 0x80 up would then be negative and
    // count as control characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool is_header_value(std::string_view value) {
  // The explicit length 3 keeps the NUL in the set; without it the view would end before the NUL.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Unexpected<TransportError> refuse(std::string detail) {
  return fail(TransportError{TransportError::Kind::invalid_request, std::move(detail)});
}

}  // namespace

Expected<void, TransportError> check_request(const HttpRequest& request) {
  if (!is_method(request.method)) return refuse("method is not an upper-case token");
  if (request.method == "HEAD" && !request.body.empty()) return refuse("a HEAD request carries no body");
  if (!is_url_text(request.url)) return refuse("URL is not an https URL without blanks");
  for (const auto& [name, value] : request.headers) {
    if (!is_token(name)) return refuse("header name is not a token");
    if (!is_header_value(value)) return refuse("header value holds CR, LF or NUL");
  }
  if (request.timeout.count() <= 0) return refuse("time-out is not positive");
  return {};
}

}  // namespace korvel
