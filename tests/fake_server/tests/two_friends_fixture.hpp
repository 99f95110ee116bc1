#pragma once
// A chat server with two friends, Аня and Боб, each signed in, for the chat and media route tests: requests
// go out over HTTPS as either of them.

#include <gtest/gtest.h>

#include <string>

#include "curl_client.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/chat_state.hpp"
#include "fake_server/control_routes.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/social_state.hpp"
#include "test_certificates.hpp"

namespace korvel::fake {

class TwoFriendsTest : public ::testing::Test {
 protected:
  // Nicknames are unique per suite, so a failing test's log names whose requests it saw.
  explicit TwoFriendsTest(const std::string& suffix)
      : server_(testing::test_certificates()), client_(testing::test_certificates().ca_file) {
    auth_.install(server_);
    social_.install(server_);
    chat_.install(server_);
    install_control_routes(server_, auth_.accounts());
    ann_ = user("ann_" + suffix, "Аня");
    bob_ = user("bob_" + suffix, "Боб");
    social_.make_friends(ann_, bob_);
    ann_token_ = auth_.issue_token(ann_);
    bob_token_ = auth_.issue_token(bob_);
  }

  std::string user(const std::string& nickname, const std::string& name) {
    auto account = auth_.add_user({nickname, name, "secret1", 1});
    EXPECT_TRUE(account) << nickname;
    return account ? account->id : std::string();
  }

  testing::Reply as(const std::string& token, const std::string& method, const std::string& path,
                    const std::string& body = {}, const std::string& type = "application/json") {
    return client_.send(method, server_.base_url() + path, body,
                        {"Authorization: Bearer " + token, "Content-Type: " + type});
  }

  std::string origin() const { return "https://127.0.0.1:" + std::to_string(server_.port()); }

  FakeServer server_;
  AuthState auth_;
  SocialState social_{auth_.accounts()};
  ChatState chat_{auth_.accounts(), social_.friendship_check()};
  testing::CurlClient client_;
  std::string ann_, bob_, ann_token_, bob_token_;
};

}  // namespace korvel::fake
