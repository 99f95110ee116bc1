#pragma once
// Window-label patterns: "*" matches any run of bytes (also none), "?" exactly one byte, every other byte
// itself. Labels are ASCII, so bytes and characters agree.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::shell {

// Refuses an empty pattern and the bracket, brace and escape syntax of fuller glob dialects, which this
// matcher would otherwise take literally and so match something other than what the pattern's author meant.
Expected<void, std::string> validate_glob(std::string_view pattern);

// Linear in practice and never worse than pattern × text: a later "*" replaces an earlier one's backtrack.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace korvel::shell
