#pragma once
// The origin part of an absolute URL, for the configured addresses that are checked while the
// configuration is built.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::app {

struct UrlOrigin {
  std::string scheme;  // lowercase, without ":"
  std::string host;    // lowercase
  std::optional<std::uint16_t> port;
  friend bool operator==(const UrlOrigin&, const UrlOrigin&) = default;
};

// "scheme://host[:port]" with nothing after it but an optional "/". Hosts are names or IPv4 addresses:
// letters, digits, "-" and "."; user information, IPv6 literals, paths, queries and fragments are refused.
Expected<UrlOrigin, std::string> parse_url_origin(std::string_view url);

}  // namespace korvel::app
