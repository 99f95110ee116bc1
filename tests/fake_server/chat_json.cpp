/*
 * Turns chat messages, pages and the recent list into JSON text. message_object builds the object
 * for a single message, and both message_json and page_json use it, so a message looks the same
 * alone and in a page. The ordered JSON type keeps keys in the order they are inserted.
 */
#include "fake_server/chat_json.hpp"

#include <nlohmann/json.hpp>

namespace korvel::fake {
namespace {

using Json = nlohmann::ordered_json;

Json message_object(const ChatMessage& m) {
  Json out = {{"id", m.id}, {"revision", m.revision}, {"sender", m.sender}, {"body", m.body}};
  // The attachment is only described here; its bytes are fetched through the media route.
  if (m.media) {
    out["media_type"] = m.media->mime;
    out["media_name"] = m.media->name;
    out["media_size"] = m.media->size;
  }
  out["sent_at"] = m.sent_at;
  out["edited"] = m.edited;
  if (m.forwarded_from) out["forwarded_from"] = *m.forwarded_from;
  // reply_to is written as null when unset, whereas forwarded_from is left out altogether.
  out["reply_to"] = m.reply_to ? Json(*m.reply_to) : Json(nullptr);
  out["reply_author"] = m.reply_author;
  out["reply_excerpt"] = m.reply_excerpt;
  return out;
}

}  // namespace

std::string message_json(const ChatMessage& message) {
  return message_object(message).dump();
}

std::string page_json(const ChatPage& page) {
  // An explicit array makes an empty page "[]"; a default Json value would be written as null.
  Json messages = Json::array();
  for (const ChatMessage& m : page.messages)
    messages.push_back(message_object(m));
  Json out = {{"messages", std::move(messages)},
              {"more", page.more},
              {"cursor", page.cursor ? Json(*page.cursor) : Json(nullptr)}};
  return out.dump();
}

std::string recent_json(const std::vector<RecentChat>& chats) {
  Json out = Json::array();
  for (const RecentChat& c : chats)
    out.push_back({{"peer", c.peer}, {"preview", c.preview}, {"sent_at", c.sent_at}});
  return out.dump();
}

}  // namespace korvel::fake
