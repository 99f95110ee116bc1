#pragma once
// Strict UTF-8 check for bytes that come back from outside (a keyring entry someone else may have written).

#include <string_view>

namespace korvel {

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing above U+10FFFF, no
// cut-off sequence. U+0000 is valid.
bool is_valid_utf8(std::string_view bytes);

}  // namespace korvel
