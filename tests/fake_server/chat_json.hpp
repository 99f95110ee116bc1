#pragma once
// The chat answers as the fake server writes them.
//
//   message: {"id":7,"revision":1,"sender":"<uuid>","body":"…","sent_at":1767081600000,"edited":false,
//             "reply_to":null,"reply_author":"","reply_excerpt":""}
//            plus "media_type", "media_name", "media_size" with an attachment and "forwarded_from" for a
//            forward
//   page:    {"messages":[message…],"more":false,"cursor":12}   (cursor null on a page of older messages)
//   recent:  [{"peer":"<uuid>","preview":"…","sent_at":1767081600000}…]

#include <string>
#include <vector>

#include "fake_server/chat_store.hpp"

namespace korvel::fake {

std::string message_json(const ChatMessage& message);
std::string page_json(const ChatPage& page);
std::string recent_json(const std::vector<RecentChat>& chats);

}  // namespace korvel::fake
