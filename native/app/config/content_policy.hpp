#pragma once
// The two content security policies: production (in force in this program) and development (a build that
// loads the page from the front end's dev server).

#include <span>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::app {

struct Directive {
  std::string_view name;
  std::span<const std::string_view> sources;
};

std::span<const Directive> production_directives();
std::span<const Directive> development_directives();

// The directives joined by "; ", each as its name and its sources joined by " ".
const std::string& production_policy();
// Carries no nonces: a nonce in script-src or style-src would void the 'unsafe-inline' that this policy
// exists for.
const std::string& development_policy();

// The production policy as sent with an HTML document: "'nonce-…'" appended to script-src and to style-src.
// Scripts that the host injects come through the DevTools protocol, which the CSP does not govern, so no
// script digests are added. A nonce must be Base64 (standard or URL-safe); anything else would break out of
// its source expression.
Expected<std::string, std::string> production_policy_with_nonces(std::string_view script_nonce,
                                                                 std::string_view style_nonce);

// The same with one more server that the page may connect to over https and wss: a test build's media
// server, beside a test chat server that the page never reaches itself. `media_host` is "host:port", a
// lowercase name or IPv4 address and a port; anything else could add sources of its own and is refused.
Expected<std::string, std::string> production_policy_with_media_host(std::string_view script_nonce,
                                                                     std::string_view style_nonce,
                                                                     std::string_view media_host);

}  // namespace korvel::app
