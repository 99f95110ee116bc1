#pragma once
// The resolved grants: every command key the page may call, with the windows and pages it may call it from.
// This is the whole of the page's power over the host.

#include <span>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::shell {

enum class ExecutionContext {
  local,  // only the application's own pages; no remote origin is ever granted anything
};

struct Grant {
  // A bare name for an application command; "plugin:<plugin>|<command>" for a plugin's.
  std::string_view key;
  ExecutionContext context = ExecutionContext::local;
  std::span<const std::string_view> window_patterns;  // globs over the calling window's label
};

// 39 grants sorted by key: the 31 application commands and the event and window-bar operations.
std::span<const Grant> resolved_grants();

// The grant for `key` exactly as written, or nullptr.
const Grant* find_grant(std::string_view key);

// Checks that every window pattern is one the matcher understands; part of building the context, where a
// failure is fatal.
Expected<void, std::string> validate_grants();

}  // namespace korvel::shell
