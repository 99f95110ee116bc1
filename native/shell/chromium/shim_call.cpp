/*
 * Carries page calls over the shim's binding: the payload is parsed into a ShimCall, its command
 * becomes a route path, and the answer becomes a script that settles the call under the same id.
 * The functions keep no state, so the id alone ties an answer to its call.
 */
#include "shell/chromium/shim_call.hpp"

#include <nlohmann/json.hpp>

#include "shell/chromium/base64.hpp"

namespace korvel::shell::chromium {
namespace {

constexpr std::string_view kBytesType = "application/octet-stream";
// The shim numbers calls from 1 up; far beyond what one document can send, and exact in a JS number.
constexpr std::uint64_t kMaxId = (std::uint64_t{1} << 53) - 1;

std::string literal(std::string_view text) {
  // The dumped JSON string is also a JavaScript string literal, quotes included. Invalid UTF-8
  // becomes U+FFFD; the default handler would throw.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string_view content_type(const PageAnswer& answer) {
  for (const auto& h : answer.headers) {
    if (h.name == "Content-Type") return h.value;
  }
  return {};
}

}  // namespace

std::optional<ShimCall> parse_shim_call(std::string_view payload) {
  // With exceptions off, malformed text gives a discarded value, which fails the is_array test
  // below.
  const auto parsed = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array() || parsed.size() != 3) return std::nullopt;
  const auto& id = parsed[0];
  // Negative numbers and fractions are not unsigned in the parser's eyes, so -1 and 1.0 are both
  // refused.
  if (!id.is_number_unsigned() || id.get<std::uint64_t>() == 0 || id.get<std::uint64_t>() > kMaxId)
    return std::nullopt;
  if (!parsed[1].is_string() || !parsed[2].is_string()) return std::nullopt;
  return ShimCall{id.get<std::uint64_t>(), parsed[1].get<std::string>(), parsed[2].get<std::string>()};
}

std::string shim_call_path(std::string_view command) {
  // The route decodes the path's escapes; a literal "%" must survive that, as encodeURIComponent's "%25"
  // does.
  std::string path = "/";
  // The command "a%20b" becomes "/a%2520b", which ipc_key_from_path turns back into "a%20b".
  for (const char c : command) {
    if (c == '%')
      path += "%25";
    else
      path += c;
  }
  return path;
}

std::string settle_expression(std::uint64_t id, const PageAnswer& answer) {
  const std::string_view type = content_type(answer);
  // A prefix test, so a type followed by parameters still counts as bytes.
  const bool bytes = type.starts_with(kBytesType);
  std::string out = "window.__korvelHost && window.__korvelHost.settle(";
  out += std::to_string(id);
  out += ',';
  out += std::to_string(answer.status);
  out += ',';
  out += literal(type);
  out += ',';
  // Base64 has no quote or backslash and needs no escaping. A text answer "{}" to call 7 ends as
  // settle(7,200,"application/json","{}",false).
  if (bytes) {
    out += '"';
    out += base64_encode(answer.body);
    out += '"';
  } else {
    out += literal(answer.body);
  }
  out += bytes ? ",true)" : ",false)";
  return out;
}

}  // namespace korvel::shell::chromium
