/*
 * Runs chat commands against the fake server and prepares the accounts they need. The constructor
 * installs the chat store on the server, after which start_chat dispatches a command and returns a
 * future, and chat waits on that future for up to 30 seconds. Tests that must act while a request
 * is held use start_chat; the others use chat. A command needs a signed-in session, so
 * signed_in_with_friend usually comes first.
 */
#include "chat_fixture.hpp"

#include "chat/chat_command_table.hpp"
#include "core/dispatch/dispatcher.hpp"

namespace korvel::testing {

ChatTest::ChatTest() {
  chats.install(server);
}

std::future<Answer> ChatTest::start_chat(std::string_view name, std::string args_json) {
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  Call c;
  c.command = std::string(name);
  c.body = std::move(args_json);
  c.responder = Responder([promise](Answer a) { promise->set_value(std::move(a)); });
  if (!handle_invoke(chat_commands(), c, ctx)) ADD_FAILURE() << "no such chat command: " << name;
  return future;
}

Answer ChatTest::chat(std::string_view name, std::string args_json) {
  auto future = start_chat(name, std::move(args_json));
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer from " << name;
    std::abort();
  }
  return future.get();
}

std::string ChatTest::signed_in_with_friend(const std::string& nickname, const std::string& peer_nickname) {
  const std::string me = sign_in_me(nickname);
  const std::string peer = add_user(peer_nickname);
  social.make_friends(me, peer);
  return peer;
}

void ChatTest::sign_in_again(const std::string& nickname) {
  // The password is built from the nickname and has to match the one the account was made with, so
  // only a user from sign_in_me can return this way.
  Answer a = command("login", login_args(nickname, "password-" + nickname, false));
  EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
}

std::size_t ChatTest::sent(std::string_view method, std::string_view path) const {
  std::size_t n = 0;
  for (const auto& r : server.log()) {
    if (r.method == method && r.path == path) ++n;
  }
  return n;
}

Uuid ChatTest::uuid(const std::string& text) {
  auto id = Uuid::parse(text);
  EXPECT_TRUE(id) << text;
  // Text that is no UUID fails the test but still returns a value, the default Uuid, so the caller
  // runs on.
  return id ? *id : Uuid{};
}

std::string ChatTest::peer_args(const std::string& peer, const std::string& rest) {
  // `rest` is raw JSON members without a leading comma: "id":5 gives {"peer":"…","id":5}.
  return R"({"peer":")" + peer + "\"" + (rest.empty() ? "" : "," + rest) + "}";
}

}  // namespace korvel::testing
