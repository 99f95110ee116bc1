/*
 * Finds the account behind a request's bearer token: both lookups share the header parsing and
 * differ only in that bearer_session records the request as activity and so needs a mutable
 * Accounts.
 */
#include "fake_server/bearer.hpp"

#include <string_view>

#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

constexpr std::string_view kBearer = "bearer ";  // the scheme's name is matched in any case

std::optional<std::string> bearer_token(const Request& request) {
  const std::string value = request.header("authorization");
  // A header of just "Bearer " carries no token and counts as none.
  if (value.size() <= kBearer.size() || to_lower(value.substr(0, kBearer.size())) != kBearer)
    return std::nullopt;
  return value.substr(kBearer.size());
}

}  // namespace

std::optional<Account> bearer_account(const Accounts& accounts, const Request& request) {
  auto token = bearer_token(request);
  return token ? accounts.account_of_token(*token) : std::nullopt;
}

std::optional<Account> bearer_session(Accounts& accounts, const Request& request) {
  auto token = bearer_token(request);
  return token ? accounts.authenticate(*token) : std::nullopt;
}

}  // namespace korvel::fake
