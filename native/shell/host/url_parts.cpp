/*
 * Splits a URL into normalized parts, so that two origins can be compared field by field.
 * parse_url() finds the scheme first, because whether it is a special one decides which characters
 * separate, whether an authority is assumed and which port is dropped as the default. It then cuts
 * the remaining text from the front, authority before path, and leaves host and port to
 * take_host_port(). A failure in either step gives no result at all rather than a partial one.
 */
#include "shell/host/url_parts.hpp"

#include <array>
#include <charconv>

namespace korvel::shell {
namespace {

struct SpecialScheme {
  std::string_view name;
  int default_port;  // 0: none
};

// The schemes whose URLs always carry an authority, with their default ports.
constexpr std::array kSpecialSchemes = {
    SpecialScheme{"http", 80}, SpecialScheme{"https", 443}, SpecialScheme{"ws", 80},
    SpecialScheme{"wss", 443}, SpecialScheme{"ftp", 21},    SpecialScheme{"file", 0},
};

// Expects a lowercase name, as the comparison is exact. The pointer refers to the static table, so
// it stays valid.
const SpecialScheme* special_scheme(std::string_view scheme) {
  for (const auto& s : kSpecialSchemes) {
    if (s.name == scheme) return &s;
  }
  return nullptr;
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = ascii_lower(c);
  return out;
}

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Controls and spaces never occur in a URL that the engine reports; text holding them is not taken apart.
bool has_control_or_space(std::string_view text) {
  // Read as unsigned, so that bytes from 0x80 up are not negative and mistaken for controls.
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The text before the first colon, without it. A character that no scheme may hold ends the
// search, so "/a:b" has no scheme.
std::optional<std::string_view> scheme_of(std::string_view url) {
  if (url.empty() || !is_alpha(url[0])) return std::nullopt;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return url.substr(0, i);
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return std::nullopt;
}

bool is_authority_end(char c, bool special) {
  return c == '/' || c == '?' || c == '#' || (special && c == '\\');
}

// Splits "host[:port]" (userinfo already removed) and checks both.
bool take_host_port(std::string_view hostport, const SpecialScheme* special, UrlParts& out) {
  std::string_view host = hostport;
  std::string_view port;
  if (!hostport.empty() && hostport[0] == '[') {
    const auto close = hostport.find(']');
    if (close == std::string_view::npos) return false;
    // The brackets stay part of the host, and the colons inside them are not taken for the port's:
    // "[::1]:8080" gives "[::1]" and 8080.
    host = hostport.substr(0, close + 1);
    const auto rest = hostport.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      port = rest.substr(1);
    }
  } else if (const auto colon = hostport.rfind(':'); colon != std::string_view::npos) {
    host = hostport.substr(0, colon);
    port = hostport.substr(colon + 1);
  }
  if (host.find('%') != std::string_view::npos) return false;
  if (host.empty() && special && special->default_port != 0) return false;
  out.host = lowered(host);
  // A colon with nothing after it counts as no port.
  if (!port.empty()) {
    int value = 0;
    const auto* end = port.data() + port.size();
    auto [ptr, ec] = std::from_chars(port.data(), end, value);
    // The whole text must be a number in range: "80a" stops before the end, and 70000 is too
    // large.
    if (ec != std::errc() || ptr != end || value < 0 || value > 65535) return false;
    // Under https, "h:443" and "h" thus compare equal, while "h:8443" keeps its port. Without a
    // special scheme there is no default to drop.
    if (!special || value != special->default_port) out.port = value;
  }
  return true;
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view url) {
  if (has_control_or_space(url)) return std::nullopt;
  const auto scheme = scheme_of(url);
  if (!scheme) return std::nullopt;

  UrlParts out;
  out.scheme = lowered(*scheme);
  const SpecialScheme* special = special_scheme(out.scheme);
  std::string_view rest = url.substr(scheme->size() + 1);

  bool has_authority = false;
  if (special) {
    // Any run of slashes and backslashes introduces the authority of a special URL, even none at all.
    while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\'))
      rest.remove_prefix(1);
    has_authority = true;
  } else if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    has_authority = true;
  }

  if (has_authority) {
    std::size_t end = 0;
    while (end < rest.size() && !is_authority_end(rest[end], special != nullptr))
      ++end;
    std::string_view authority = rest.substr(0, end);
    rest.remove_prefix(end);
    // Cut at the last "@", so the host is what follows it: "me@Host:443" under https ends as host
    // "host" without a port.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!take_host_port(authority, special, out)) return std::nullopt;
  }

  // The fragment goes before the query is looked for, because a "?" behind "#" belongs to the
  // fragment: "/a#b?c" has the path "/a" and no query.
  const auto fragment = rest.find('#');
  if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
  const auto question = rest.find('?');
  if (question != std::string_view::npos) {
    out.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  out.path = std::string(rest);
  if (special) {
    for (char& c : out.path) {
      if (c == '\\') c = '/';
    }
    if (out.path.empty()) out.path.push_back('/');  // not = "/": GCC 12 warns falsely (PR 105329)
  }
  return out;
}

}  // namespace korvel::shell
