#pragma once
// The check every page call passes before it reaches a plugin or the dispatcher.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::shell {

// Success, or the refusal text that goes back to the page as the call's failure value.
using AclDecision = Expected<void, std::string>;

// Allowed when `key` has a grant whose context the page meets (local: one of the application's own pages)
// and one of whose window patterns matches `window_label`. Keys are compared exactly as written.
AclDecision check_call(std::string_view window_label, bool local_page, std::string_view key);

// The tables' refusal text. No error code, so the page shows its text for an unknown failure.
std::string not_allowed_text(std::string_view key);  // "Command <key> not allowed by ACL"

}  // namespace korvel::shell
