/*
 * Looks variables up in the process environment, and lets callers treat empty ones as unset.
 */
#include "app/environment.hpp"

#include <cstdlib>

namespace korvel::app {

Environment process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The copy supplies the terminating NUL that getenv needs and a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> non_empty(const Environment& env, std::string_view name) {
  auto value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace korvel::app
