#pragma once
// Base64 as the DevTools protocol carries binary bodies: the standard alphabet with "=" padding.
//
// Media bodies of tens of MiB cross the bridge as base64 both ways, so both directions write straight into
// sized memory, and a large body is split over a few threads.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::shell::chromium {

constexpr std::size_t base64_encoded_size(std::size_t bytes) {
  return (bytes + 2) / 3 * 4;
}

std::string base64_encode(std::string_view bytes);
// Writes exactly base64_encoded_size(bytes.size()) characters at `out`.
void base64_encode_into(std::string_view bytes, char* out);
// Appends the decoded bytes of `text` to `out`; false (and `out` unspecified) for text that is not
// padded standard Base64.
bool base64_decode_append(std::string_view text, std::string& out);
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace korvel::shell::chromium
