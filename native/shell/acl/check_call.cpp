/*
 * Decides a page's call from the grant table: the key is looked up first, then the page's context
 * and the window label are tested against that grant.
 */
#include "shell/acl/check_call.hpp"

#include <algorithm>

#include "shell/acl/glob.hpp"
#include "shell/acl/grants.hpp"

namespace korvel::shell {
namespace {

bool context_applies(ExecutionContext context, bool local_page) {
  switch (context) {
    case ExecutionContext::local:
      return local_page;
  }
  // A context value without a case above grants nothing.
  return false;
}

}  // namespace

std::string not_allowed_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

AclDecision check_call(std::string_view window_label, bool local_page, std::string_view key) {
  const Grant* grant = find_grant(key);
  // The null test comes first, as the later conditions read through `grant`. With no window
  // patterns `any_of` is false, so such a grant allows nothing.
  bool allowed = grant && context_applies(grant->context, local_page) &&
                 std::any_of(grant->window_patterns.begin(), grant->window_patterns.end(),
                             [&](std::string_view pattern) { return glob_match(pattern, window_label); });
  if (!allowed) return fail(not_allowed_text(key));
  return {};
}

}  // namespace korvel::shell
