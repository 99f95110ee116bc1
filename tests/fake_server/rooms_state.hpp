#pragma once
// The rooms routes of the development server and the tests, over the accounts of an AuthState and the
// friendships of a SocialState:
//
//   POST /v1/rooms       {"action":…, …}: "state", "create", "accept", "decline", "leave", "delete",
//   "rename",
//                        "invite", "kick", "create_channel", "edit_channel", "delete_channel" answer the
//                        caller's rooms state; "history" and "send" a channel page (rooms_json.hpp)
//   POST /v1/room-voice  {"action":…, …}: "state" the room's voice presence; "join" a join result for the
//                        channel's media room; "ping" and "leave" {"ok":true}
//
// Codes: 401 unauthorized without a live token; 400 bad_request for a body or key of the wrong shape or an
// unknown action; the rest are the store's (rooms_store.hpp). Without a join-result maker, "join" answers
// 503 media_unavailable.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "fake_server/accounts.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/rooms_store.hpp"

namespace korvel::fake {

class RoomsState {
 public:
  // The JSON text of {"url":…,"token":…} for `user` in the media room named `media_room`.
  using JoinResultMaker = std::function<std::string(const std::string& media_room, const Account& user)>;

  RoomsState(std::shared_ptr<Accounts> accounts, RoomsStore::FriendCheck are_friends,
             std::chrono::milliseconds voice_expiry = RoomsStore::kVoiceExpiry);

  // Before install: the routes read it at each join.
  void set_join_result_maker(JoinResultMaker maker);
  // The routes share this state, so it may be destroyed before the server.
  void install(FakeServer& server);

  RoomsStore& store() { return *store_; }

 private:
  std::shared_ptr<Accounts> accounts_;
  std::shared_ptr<RoomsStore> store_;
  std::shared_ptr<JoinResultMaker> join_result_;
};

}  // namespace korvel::fake
