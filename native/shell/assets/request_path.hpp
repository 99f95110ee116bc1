#pragma once
// Turning the path of a page request into the key that the asset table is looked up by.

#include <string>
#include <string_view>

namespace korvel::shell {

// Decodes %XX escapes; a "%" without two hex digits after it stays as it is. Bytes that are not UTF-8 become
// U+FFFD, one for each maximal ill-formed subsequence, so what comes out is always valid UTF-8.
std::string percent_decode_lossy(std::string_view text);

// Replaces every maximal ill-formed subsequence with U+FFFD (the Unicode recommended practice).
std::string replace_invalid_utf8(std::string_view bytes);

// The table key without its leading "/": one trailing "/" dropped, decoded, "" becoming "index.html", one
// leading "/" dropped. A raw "?" or "#" ends the path, so a query or fragment never reaches the lookup.
std::string normalize_request_path(std::string_view url_path);

}  // namespace korvel::shell
