#pragma once
// Base64 as the DevTools protocol carries binary bodies: the standard alphabet with "=" padding.

#include <optional>
#include <string>
#include <string_view>

namespace korvel::shell::chromium {

std::string base64_encode(std::string_view bytes);
// Appends the decoded bytes of `text` to `out`; false (and `out` unspecified) for text that is not
// padded standard Base64.
bool base64_decode_append(std::string_view text, std::string& out);
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace korvel::shell::chromium
