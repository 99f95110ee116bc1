/*
 * Keeps both policies as constant directive tables and writes them out as policy text. One join
 * serves all variants: nonces and a media host are added to their directives while the text is
 * built, and the tables stay unchanged. The plain texts are built once and kept, the others on
 * each call. join inserts whatever it is given, so the public functions check nonces and host
 * first.
 */
#include "app/config/content_policy.hpp"

#include <array>

#include "app/config/endpoints.hpp"

namespace korvel::app {
namespace {

// The single quotes are part of the value: without them CSP would read self as a host name.
constexpr std::string_view kSelf = "'self'";
constexpr std::string_view kNone = "'none'";

constexpr std::array<std::string_view, 1> kSelfOnly{kSelf};
constexpr std::array<std::string_view, 1> kNoneOnly{kNone};
// 'wasm-unsafe-eval' lets WebAssembly compile while JavaScript's eval stays blocked.
constexpr std::array<std::string_view, 2> kScripts{kSelf, "'wasm-unsafe-eval'"};
constexpr std::array<std::string_view, 3> kDevScripts{kSelf, "'wasm-unsafe-eval'", "'unsafe-inline'"};
constexpr std::array<std::string_view, 5> kConnect{kSelf, kIpcScheme, kIpcOrigin, kChatHttpsOrigin,
                                                   kChatWssOrigin};
constexpr std::array<std::string_view, 6> kDevConnect{
    kSelf, kIpcScheme, kIpcOrigin, kChatHttpsOrigin, kChatWssOrigin, kDevServerSocket};
constexpr std::array<std::string_view, 3> kImages{kSelf, "data:", "blob:"};
constexpr std::array<std::string_view, 2> kMedia{kSelf, "blob:"};
constexpr std::array<std::string_view, 2> kDevStyles{kSelf, "'unsafe-inline'"};

// join finds the directives to extend by these names, so the tables use the same constants: a name
// spelled differently would lose its nonce or host without any error.
constexpr std::string_view kScriptSrc = "script-src";
constexpr std::string_view kConnectSrc = "connect-src";
constexpr std::string_view kStyleSrc = "style-src";

// base-uri and form-action do not fall back to default-src, so leaving them out would leave them
// unrestricted.
constexpr std::array<Directive, 10> kProduction{{
    {"default-src", kSelfOnly},
    {kScriptSrc, kScripts},
    {kConnectSrc, kConnect},
    {"img-src", kImages},
    {"media-src", kMedia},
    {kStyleSrc, kSelfOnly},
    {"object-src", kNoneOnly},
    {"frame-src", kNoneOnly},
    {"base-uri", kNoneOnly},
    {"form-action", kNoneOnly},
}};

constexpr std::array<Directive, 10> kDevelopment{{
    {"default-src", kSelfOnly},
    {kConnectSrc, kDevConnect},
    {kScriptSrc, kDevScripts},
    {"img-src", kImages},
    {"media-src", kMedia},
    {kStyleSrc, kDevStyles},
    {"object-src", kNoneOnly},
    {"frame-src", kNoneOnly},
    {"base-uri", kNoneOnly},
    {"form-action", kNoneOnly},
}};

void append_sources(std::string& out, const Directive& d) {
  out += d.name;
  for (std::string_view source : d.sources) {
    out += ' ';
    out += source;
  }
}

void append_nonce(std::string& out, std::string_view nonce) {
  out += " 'nonce-";
  out += nonce;
  out += '\'';
}

// An empty nonce or host adds nothing.
std::string join(std::span<const Directive> directives, std::string_view script_nonce = {},
                 std::string_view style_nonce = {}, std::string_view media_host = {}) {
  std::string out;
  for (const Directive& d : directives) {
    if (!out.empty()) out += "; ";
    append_sources(out, d);
    if (d.name == kScriptSrc && !script_nonce.empty()) append_nonce(out, script_nonce);
    if (d.name == kStyleSrc && !style_nonce.empty()) append_nonce(out, style_nonce);
    if (d.name == kConnectSrc && !media_host.empty()) {
      out += " https://";
      out += media_host;
      out += " wss://";
      out += media_host;
    }
  }
  return out;
}

// "host:port" of a name or IPv4 address: nothing that could end the source, add a path or a wildcard.
bool is_host_and_port(std::string_view text) {
  const auto colon = text.find(':');
  // The difference counts the colon too, so more than 6 means a port of over five digits.
  // "m.test:8443" has its colon at 6 and a size of 11, and 5 passes.
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == text.size() || text.size() - colon > 6)
    return false;
  for (char c : text.substr(0, colon)) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  }
  // The split is at the first colon, so a second one, as in an IPv6 address, lands here and is
  // refused.
  for (char c : text.substr(colon + 1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The base64-value of a nonce-source: Base64 or URL-safe Base64 characters, then at most two "=".
bool is_nonce_value(std::string_view nonce) {
  // For "ab==" end is 1, which leaves 4 - 2 = 2 padding signs and passes. An empty text, or one of
  // "=" alone, gives npos and is refused before end + 1 can wrap to 0.
  std::size_t end = nonce.find_last_not_of('=');
  if (end == std::string_view::npos || nonce.size() - (end + 1) > 2) return false;
  for (char c : nonce.substr(0, end + 1)) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
              c == '/' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::span<const Directive> production_directives() {
  return kProduction;
}
std::span<const Directive> development_directives() {
  return kDevelopment;
}

const std::string& production_policy() {
  // Built on the first call; C++ makes that initialisation thread-safe, and the returned reference
  // stays good until the program's static objects are destroyed.
  static const std::string text = join(kProduction);
  return text;
}

const std::string& development_policy() {
  static const std::string text = join(kDevelopment);
  return text;
}

Expected<std::string, std::string> production_policy_with_nonces(std::string_view script_nonce,
                                                                 std::string_view style_nonce) {
  if (!is_nonce_value(script_nonce)) return fail(std::string("the script nonce is not Base64 text"));
  if (!is_nonce_value(style_nonce)) return fail(std::string("the style nonce is not Base64 text"));
  return join(kProduction, script_nonce, style_nonce);
}

Expected<std::string, std::string> production_policy_with_media_host(std::string_view script_nonce,
                                                                     std::string_view style_nonce,
                                                                     std::string_view media_host) {
  if (!is_host_and_port(media_host))
    return fail("the media host \"" + std::string(media_host) + "\" is not a lowercase host:port");
  // Called for its check of the nonces; its text is dropped, because the host belongs inside
  // connect-src and cannot simply be appended at the end.
  auto policy = production_policy_with_nonces(script_nonce, style_nonce);
  if (!policy) return policy;
  return join(kProduction, script_nonce, style_nonce, media_host);
}

}  // namespace korvel::app
