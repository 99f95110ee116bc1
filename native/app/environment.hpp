#pragma once
// The process environment as start-up reads it, behind a function so that tests hand in their own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::app {

// The value of a variable; none when it is unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

Environment process_environment();

// The value when the variable is set to something; an empty value counts as unset, as the XDG rules say.
std::optional<std::string> non_empty(const Environment& env, std::string_view name);

}  // namespace korvel::app
