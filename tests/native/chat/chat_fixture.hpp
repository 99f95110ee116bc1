#pragma once
// The account fixture with the chat commands and the fake server's chat store.

#include <future>
#include <string>
#include <string_view>

#include "account_fixture.hpp"
#include "core/json/uuid.hpp"
#include "fake_server/chat_state.hpp"

namespace korvel::testing {

class ChatTest : public AccountTest {
 protected:
  ChatTest();

  // A chat command on the fixture's own session, run as the shell would.
  Answer chat(std::string_view name, std::string args_json);
  std::future<Answer> start_chat(std::string_view name, std::string args_json);

  // Signs the fixture's session in as `nickname` and makes it friends with a new user `peer_nickname`;
  // the peer's id.
  std::string signed_in_with_friend(const std::string& nickname, const std::string& peer_nickname);
  // Signs in again as the fixture's user after a sign-out: a new identity for the same account.
  void sign_in_again(const std::string& nickname);

  // The count of requests that reached the server with that method and path.
  std::size_t sent(std::string_view method, std::string_view path) const;

  static Uuid uuid(const std::string& text);
  // {"peer":…} with more members after it when `rest` is given.
  static std::string peer_args(const std::string& peer, const std::string& rest = "");

  fake::ChatState chats{auth.accounts(), social.friendship_check()};
};

}  // namespace korvel::testing
