#pragma once
// Stateful profile, password, friends and invites for the development server and the end-to-end tests, over
// the accounts of an AuthState.
//
// Presence: a user counts as online while they hold at least one live token, that is from a sign-in until
// its sign-out or revocation. The roster lists as online only friends, never strangers.

#include <functional>
#include <memory>
#include <string>

#include "fake_server/accounts.hpp"
#include "fake_server/fake_server.hpp"

namespace korvel::fake {

class SocialState {
 public:
  explicit SocialState(std::shared_ptr<Accounts> accounts);

  // Routes GET and PATCH /v1/profile, POST /v1/auth/password, GET /v1/friends, GET /v1/friends/search and
  // POST /v1/friends/{request,accept,decline,cancel,remove,invite}. The routes share this state, so it may be
  // destroyed before the server; a test may still replace any of them afterwards.
  void install(FakeServer& server);

  // Set-up for tests that start with a roster.
  void make_friends(const std::string& a, const std::string& b);
  void add_request(const std::string& from, const std::string& to);
  void set_can_invite(const std::string& user_id, bool allowed);  // every user may, until told otherwise

  // Whether two users are friends at the time of the call, for the routes of other features; it keeps the
  // friendships alive on its own.
  std::function<bool(const std::string&, const std::string&)> friendship_check() const;

  struct Graph;

 private:
  std::shared_ptr<Accounts> accounts_;
  std::shared_ptr<Graph> graph_;
};

}  // namespace korvel::fake
