/*
 * Runs commands through the real dispatcher and lets a test wait for the answers, for the
 * fixture's own session or for a second client. A call goes through one starter, which ties the
 * command's responder to a future; the blocking forms then wait on that future with a limit.
 * Second clients share the fixture's runtime and server but have their own session, credential
 * store and account state. The remaining helpers change or lock the session state on the command
 * pool, or replace and watch routes of the server.
 */
#include "account_fixture.hpp"

#include <thread>

#include "account/account_commands.hpp"
#include "core/dispatch/dispatcher.hpp"
#include "core/json/write.hpp"
#include "core/signin/signin_commands.hpp"

namespace korvel::testing {
namespace {

// The table is only looked up while the call starts: the command keeps the state, not its entry.
std::vector<CommandEntry> all_commands(AccountState& account) {
  std::vector<CommandEntry> out = {command_entry<LoginCommand>(), command_entry<RegisterCommand>(),
                                   command_entry<RestoreSessionCommand>(), command_entry<LogoutCommand>()};
  for (const auto& entry : account_commands(account))
    out.push_back(entry);
  return out;
}

std::future<Answer> start_on(CommandContext& ctx, AccountState& account, std::string_view name,
                             std::string args_json) {
  // The responder keeps its own share of the promise, so a command can still answer after this
  // function has returned.
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  Call c;
  c.command = std::string(name);
  c.body = std::move(args_json);
  // A promise takes one value: a command that answered twice would make set_value throw.
  c.responder = Responder([promise](Answer a) { promise->set_value(std::move(a)); });
  // An unknown name is recorded as a failure but does not stop the test; the future is still
  // returned.
  if (!handle_invoke(all_commands(account), c, ctx)) ADD_FAILURE() << "no such command: " << name;
  return future;
}

Answer wait_for(std::future<Answer> future, std::string_view name) {
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer from " << name;
    // Going on is no option with a command still running: the fixture would be torn down while the
    // command uses its session and context.
    std::abort();
  }
  return future.get();
}

}  // namespace

AccountTest::AccountTest() {
  // The social member is built after the base class, so the server and the accounts it needs
  // already exist here.
  social.install(server);
}

Answer AccountTest::command(std::string_view name, std::string args_json) {
  return wait_for(start_on(ctx, account, name, std::move(args_json)), name);
}

Answer AccountTest::command(Client& client, std::string_view name, std::string args_json) {
  return wait_for(start_on(client.ctx, client.account, name, std::move(args_json)), name);
}

std::future<Answer> AccountTest::start_command(std::string_view name, std::string args_json) {
  return start_on(ctx, account, name, std::move(args_json));
}

// The context holds plain pointers to the fixture's runtime and to the session that the client
// owns. The client must therefore be gone before the fixture's runtime is, and its session must
// not be replaced without updating the context.
std::unique_ptr<Client> AccountTest::new_client() {
  auto client = std::make_unique<Client>();
  Session::Settings settings;
  settings.base_url = server.base_url();
  settings.http.extra_ca_file = test_certificates().ca_file;
  // The store is shared, so a test can look through the client at the credentials its session
  // uses.
  settings.credentials = client->store;
  auto made = Session::create(runtime, std::move(settings));
  if (!made) {
    ADD_FAILURE() << made.error();
    std::abort();
  }
  client->session = std::move(*made);
  client->ctx.runtime = &runtime;
  client->ctx.session = client->session.get();
  return client;
}

// The password is always derived from the nickname, "password-wren" for "wren", and the sign-in
// helpers below rely on that rule. A refused user fails the test and gives an empty id.
std::string AccountTest::add_user(const std::string& nickname) {
  auto added = auth.add_user({nickname, "Имя " + nickname, "password-" + nickname, 2});
  EXPECT_TRUE(added) << (added ? "" : added.error());
  return added ? added->id : std::string();
}

std::string AccountTest::sign_in(Client& client, const std::string& nickname) {
  const std::string id = add_user(nickname);
  Answer a = command(client, "login", login_args(nickname, "password-" + nickname, false));
  EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
  return id;
}

std::string AccountTest::sign_in_me(const std::string& nickname) {
  const std::string id = add_user(nickname);
  Answer a = command("login", login_args(nickname, "password-" + nickname, false));
  EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
  return id;
}

void AccountTest::edit_state(std::function<void(SessionState&)> edit) {
  // The session and the function are passed as parameters because a coroutine copies those into
  // its frame. Captures would stay in the temporary lambda object, which ends with this statement.
  // When nobody is signed in, the edit is skipped.
  run([](Session* s, std::function<void(SessionState&)> f) -> boost::asio::awaitable<void> {
    auto state = co_await s->lock_state();
    if (*state) f(**state);
  }(session.get(), std::move(edit)));
}

// Null has two meanings here: nobody is signed in, or the signed-in state has no identity.
IdentityRef AccountTest::identity() {
  auto state = state_copy();
  return state ? state->identity : nullptr;
}

Session::Locked AccountTest::hold_state_lock() {
  // Wrapped in an optional: the pool hands results back through a default-constructed value.
  auto held = run([](Session* s) -> boost::asio::awaitable<std::optional<Session::Locked>> {
    // The lock outlives this coroutine and goes to the caller. Until the test releases it,
    // anything else that asks for the lock waits, so calling edit_state meanwhile would block the
    // test on itself.
    co_return co_await s->lock_state();
  }(session.get()));
  return std::move(*held);
}

void AccountTest::answer(std::string method, std::string path, fake::Response response) {
  // The handler keeps its own copy of the response and gives it for each request until the route
  // is registered again.
  server.on(std::move(method), std::move(path), [response](const fake::Request&) { return response; });
}

void AccountTest::wait_until_held(const std::string& method, const std::string& path) {
  // 3000 rounds of 10 ms make a limit of about 30 seconds.
  for (int i = 0; i < 3000 && server.waiting(method, path) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Exactly one request must be waiting; a second one fails too. The assertion leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(server.waiting(method, path), 1u);
}

std::string AccountTest::user_id_args(std::string_view action, std::string_view user_id) {
  std::string out;
  {
    // The inner block destroys the writer before the text is returned, so what it writes when it
    // ends is included. The values are escaped, which lets tests pass ids that contain quotes.
    json::ObjectWriter w(out);
    json::write_string(w.key("action"), action);
    json::write_string(w.key("userId"), user_id);
  }
  return out;
}

}  // namespace korvel::testing
