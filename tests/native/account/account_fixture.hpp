#pragma once
// The session fixture with the account commands and the stateful friends server, and a second client for
// exchanges between two accounts.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/account_state.hpp"
#include "core/session/session.hpp"
#include "fake_server/social_state.hpp"
#include "session_fixture.hpp"

namespace korvel::testing {

// Another user's program against the same server: its own session, credential store and account state.
struct Client {
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  std::unique_ptr<Session> session;
  CommandContext ctx;
  AccountState account;
};

class AccountTest : public SessionTest {
 protected:
  AccountTest();

  // Any sign-in or account command, run as the shell would; on the fixture's own session by default.
  Answer command(std::string_view name, std::string args_json = "{}");
  Answer command(Client& client, std::string_view name, std::string args_json = "{}");
  std::future<Answer> start_command(std::string_view name, std::string args_json = "{}");

  std::unique_ptr<Client> new_client();
  // Adds the user on the server and signs the client in through the login command; the user's id.
  std::string sign_in(Client& client, const std::string& nickname);
  // The same for the fixture's own session.
  std::string sign_in_me(const std::string& nickname);
  // A user on the server who never signs in here; the user's id.
  std::string add_user(const std::string& nickname);

  // Changes the signed-in state under the session lock, as another task would.
  void edit_state(std::function<void(SessionState&)> edit);
  IdentityRef identity();
  // The session lock, taken on the command pool and handed to the test, which releases it.
  Session::Locked hold_state_lock();

  // Replaces one route of the stateful server with a fixed answer.
  void answer(std::string method, std::string path, fake::Response response);
  // Waits until a request to the held gate has arrived.
  void wait_until_held(const std::string& method, const std::string& path);

  static std::string user_id_args(std::string_view action, std::string_view user_id);

  fake::SocialState social{auth.accounts()};
  // The account feature's state of the fixture's own session, as the application would wire it.
  AccountState account;
};

}  // namespace korvel::testing
