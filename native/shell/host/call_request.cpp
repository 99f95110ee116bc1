/*
 * Reads a call's command key and headers, and words the refusal for an unknown command.
 */
#include "shell/host/call_request.hpp"

#include "core/base/text.hpp"

namespace korvel::shell {

std::string ipc_key_from_path(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The bounds test keeps a cut-off escape such as "%4" as written. Decoding happens once:
    // "%2541" gives "%41", not "A".
    if (path[i] == '%' && i + 2 < path.size() && hex_digit_value(path[i + 1]) >= 0 &&
        hex_digit_value(path[i + 2]) >= 0) {
      key += static_cast<char>(hex_digit_value(path[i + 1]) * 16 + hex_digit_value(path[i + 2]));
      i += 2;
    } else {
      key += path[i];
    }
  }
  if (!is_valid_utf8(key)) return std::string(path);
  return key;
}

// The first match wins. The view points into `headers`, and an absent header looks like an empty
// one.
std::string_view find_header(const std::vector<Header>& headers, std::string_view lowercase_name) {
  for (const auto& h : headers) {
    if (h.name == lowercase_name) return h.value;
  }
  return {};
}

std::string not_found_text(std::string_view key) {
  return "Command " + std::string(key) + " not found";
}

}  // namespace korvel::shell
