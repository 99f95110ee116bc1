/*
 * Accepts a URL only if it parses into the app's scheme and host and carries no port.
 */
#include "shell/browser/local_page.hpp"

#include "shell/browser/origins.hpp"
#include "shell/browser/url_parts.hpp"

namespace korvel::shell {

bool is_local_page(std::string_view url) {
  const auto parts = parse_url(url);
  return parts && parts->scheme == kAppScheme && parts->host == kAppHost && !parts->port;
}

}  // namespace korvel::shell
