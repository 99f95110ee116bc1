#pragma once
// The calls route of the development server and the tests, over the accounts of an AuthState, the
// friendships of a SocialState and, for joins, the test media server's grants:
//
//   POST /v1/calls   {"action":"state"|"start"|"accept"|"join"|"end","device":uuid,"peer":uuid|null,
//                     "id":uuid|null}; "start" needs `peer`, the others but "state" need `id`
//
// "join" answers the JoinResult of media_grants.hpp for the room named by the call's id, the identity being
// the user's id; every other action answers the state the device is shown:
//
//   {"call":{"id":uuid,"phase":"ringing"|"active","incoming":bool,"peer":uuid}|null,
//    "finished":{"id":uuid,"reason":text}|null}
//
// The rules are call_book.hpp's. Codes: 401 unauthorized without a live token; 400 bad_request for a body of
// the wrong shape (a device that is no lowercase UUID, an action without the key it needs) and for accepting
// one's own call; 403 chat_unavailable for a peer who is no friend; 409 call_busy, call_finished,
// call_not_active (a join before the accept); 503 media_unavailable for a join on a server started without a
// media server.

#include <memory>

#include "fake_server/accounts.hpp"
#include "fake_server/call_book.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/media_grants.hpp"

namespace korvel::fake {

class CallsState {
 public:
  CallsState(std::shared_ptr<Accounts> accounts, CallBook::FriendCheck are_friends, CallTimes times = {},
             std::shared_ptr<const MediaGrants> media = nullptr, Clock clock = {});

  // The route shares this state, so it may be destroyed before the server.
  void install(FakeServer& server);

  CallBook& book() { return *book_; }

 private:
  std::shared_ptr<Accounts> accounts_;
  std::shared_ptr<CallBook> book_;
  std::shared_ptr<const MediaGrants> media_;
};

}  // namespace korvel::fake
