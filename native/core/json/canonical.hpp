#pragma once
// Server JSON passed on unread: from the source text straight to its canonical form, without a tree.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::json {

// What `to_text(*parse_canonical(text))` gives, under the same rules and with the same errors: compact, the
// keys of every object in ascending byte order, the last of equal keys kept, numbers as their source text.
Expected<std::string, std::string> canonical_text(std::string_view text);

}  // namespace korvel::json
