/*
 * Judges a URL by its parsed parts, so a text that does not parse is refused like a foreign one.
 */
#include "shell/host/local_page.hpp"

#include "shell/host/origins.hpp"
#include "shell/host/url_parts.hpp"

namespace korvel::shell {

bool is_local_page(std::string_view url) {
  const auto parts = parse_url(url);
  return parts && parts->scheme == kAppScheme && parts->host == kAppHost && !parts->port;
}

}  // namespace korvel::shell
