#pragma once
// Who sent a request: the account behind its "Authorization: Bearer <token>".

#include <optional>

#include "fake_server/accounts.hpp"
#include "fake_server/message.hpp"

namespace korvel::fake {

// None without the header, with another scheme, or for a token that is not live.
std::optional<Account> bearer_account(const Accounts& accounts, const Request& request);
// The same, and the request counts as a sign of life of that session (accounts.hpp), as a poll does.
std::optional<Account> bearer_session(Accounts& accounts, const Request& request);

}  // namespace korvel::fake
