#pragma once
// Strict reading of one JSON text into a `Value`.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "core/json/value.hpp"

namespace korvel::json {

// Objects and arrays may nest this deep, the outermost one counting as level 1.
inline constexpr std::size_t kMaxDepth = 127;

// One JSON text in UTF-8 with optional whitespace around it and nothing else. Object members stay in source
// order and duplicate keys are kept, so that record readers can refuse them. Errors are human-readable texts.
Expected<Value, std::string> parse(std::string_view text);

// `parse` followed by `canonicalize`: the form in which pass-through answers and command arguments are held.
Expected<Value, std::string> parse_canonical(std::string_view text);

}  // namespace korvel::json
