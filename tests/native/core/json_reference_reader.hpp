#pragma once
// The reader that tests hold the fast one to.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "core/json/value.hpp"

namespace korvel::json::reference {

// What `parse` (or, with `canonical`, `parse_canonical`) gave when nlohmann's reader did all the reading.
Expected<Value, std::string> reference_parse(std::string_view text, bool canonical);

}  // namespace korvel::json::reference
