#include "app/config/url_origin.hpp"

#include <charconv>

namespace korvel::app {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

Expected<std::string, std::string> read_scheme(std::string_view s) {
  if (s.empty() || !is_alpha(s.front())) return fail(std::string("the URL has no scheme"));
  std::string out;
  for (char c : s) {
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') {
      return fail(std::string("the URL's scheme has a character outside [A-Za-z0-9+.-]"));
    }
    out += lower(c);
  }
  return out;
}

Expected<std::string, std::string> read_host(std::string_view s) {
  if (s.empty()) return fail(std::string("the URL has no host"));
  std::string out;
  for (char c : s) {
    if (!is_alpha(c) && !is_digit(c) && c != '-' && c != '.') {
      return fail(std::string("the URL's host has a character outside [A-Za-z0-9.-]"));
    }
    out += lower(c);
  }
  return out;
}

Expected<std::uint16_t, std::string> read_port(std::string_view s) {
  std::uint16_t port = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), port);
  // from_chars reports 65536 as out of range for 16 bits, and the end check refuses text after the
  // digits, as in "80/x".
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || port == 0) {
    return fail(std::string("the URL's port is not a number from 1 to 65535"));
  }
  return port;
}

}  // namespace

Expected<UrlOrigin, std::string> parse_url_origin(std::string_view url) {
  std::size_t sep = url.find("://");
  if (sep == std::string_view::npos) return fail(std::string("the URL has no \"://\""));
  auto scheme = read_scheme(url.substr(0, sep));
  if (!scheme) return fail(scheme.error());

  std::string_view authority = url.substr(sep + 3);
  if (authority.ends_with('/')) authority.remove_suffix(1);
  std::optional<std::uint16_t> port;
  if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    auto p = read_port(authority.substr(colon + 1));
    if (!p) return fail(p.error());
    port = *p;
    authority = authority.substr(0, colon);
  }
  auto host = read_host(authority);
  if (!host) return fail(host.error());
  return UrlOrigin{std::move(*scheme), std::move(*host), port};
}

}  // namespace korvel::app
