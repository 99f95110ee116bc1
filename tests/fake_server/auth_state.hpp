#pragma once
// Stateful sign-in for the development server and the end-to-end tests: registration with invite codes,
// sign-in, the account check and sign-out under /v1/auth/.

#include <memory>
#include <optional>
#include <string>

#include "fake_server/accounts.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/message.hpp"

namespace korvel::fake {

class AuthState {
 public:
  AuthState();

  // Routes POST /v1/auth/register, /v1/auth/login, /v1/auth/logout and GET, HEAD /v1/auth/me. The routes
  // share this state, so it may be destroyed before the server.
  void install(FakeServer& server);

  std::string issue_invite();
  // A user made directly, without an invite, for tests that start signed up. The error is an auth_code.
  Expected<Account, std::string> add_user(const NewAccount& input);
  std::string issue_token(const std::string& user_id);  // as a sign-in would
  void revoke_token(const std::string& token);          // expire it: it is refused with 401 from now on
  void revoke_tokens_of(const std::string& user_id);

  // The account behind the request's "Authorization: Bearer <token>", for the routes of other features.
  std::optional<Account> authenticate(const Request& request) const;
  std::shared_ptr<Accounts> accounts() const { return accounts_; }

 private:
  std::shared_ptr<Accounts> accounts_;
};

}  // namespace korvel::fake
