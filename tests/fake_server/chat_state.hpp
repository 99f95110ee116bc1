#pragma once
// The chat routes of the development server and the tests, over the accounts of an AuthState and the
// friendships of a SocialState:
//
//   GET   /v1/chats                      the recent list
//   GET   /v1/chats/{peer}[?before=N|?since=N]  a page of the conversation
//   POST  /v1/chats/{peer}               a new message from a draft
//                                        {"client_id","body","reply_to","forward","media":{"name","mime","data"}}
//                                        or, as application/octet-stream, from a framed upload
//                                        (framed_upload.hpp)
//   PATCH /v1/chats/{peer}/{id}          new text for an own message: {"body":text}
//   GET   /v1/chats/{peer}/{id}/media    the attachment's bytes, with its media type; faults on demand
//                                        (media_faults.hpp, which also has their control route)
//
// The answers are those of chat_json.hpp. Codes: 401 unauthorized without a live token; 403
// chat_unavailable for a pair that are not friends, 404 chat_unavailable for no such user or message; 400
// invalid_message (empty or over 4096 characters), invalid_media (an attachment that is not non-empty Base64
// of up to 8 MiB with a name and a type, a broken frame, a framed file of 0 bytes or over 50 MiB),
// bad_request (a body or query of the wrong shape); 403 forbidden for editing someone else's message or a
// forward. The media route answers 404 chat_unavailable for a message without an attachment.

#include <cstddef>
#include <memory>

#include "fake_server/accounts.hpp"
#include "fake_server/chat_store.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/media_faults.hpp"

namespace korvel::fake {

class ChatState {
 public:
  ChatState(std::shared_ptr<Accounts> accounts, ChatStore::FriendCheck are_friends,
            std::size_t page_size = ChatStore::kPageSize);

  // The routes share this state, so it may be destroyed before the server.
  void install(FakeServer& server);

  ChatStore& store() { return *store_; }
  MediaFaults& faults() { return *faults_; }

 private:
  std::shared_ptr<Accounts> accounts_;
  std::shared_ptr<ChatStore> store_;
  std::shared_ptr<MediaFaults> faults_;
};

}  // namespace korvel::fake
