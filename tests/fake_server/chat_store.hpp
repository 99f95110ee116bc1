#pragma once
// The one-to-one messages of the fake chat server: one conversation per pair of users, open while the two
// are friends. Plain state, thread-safe, no HTTP: chat_state speaks for it.
//
// Ids count up across the whole server, so they increase within every chat and a forward can name its
// original by id alone. Every change of a chat (a new message, an edit) takes the chat's next change number;
// a page's cursor is such a number, and a page asked for `since` a cursor holds what changed after it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/expected.hpp"

namespace korvel::fake {

// The codes of the chat routes, sent back as {"error":code}.
namespace chat_code {
inline constexpr const char* chat_unavailable = "chat_unavailable";
inline constexpr const char* invalid_message = "invalid_message";
inline constexpr const char* invalid_media = "invalid_media";
inline constexpr const char* forbidden = "forbidden";
inline constexpr const char* bad_request = "bad_request";
}  // namespace chat_code

struct ChatMedia {
  std::string name;
  std::string mime;
  std::string data;      // Base64, kept as the sender gave it; empty for a framed upload's file
  std::size_t size = 0;  // decoded bytes; the store works it out
  // What the media route serves, shared by every copy of the message: pages copy messages freely.
  std::shared_ptr<const std::string> bytes;
};

struct ChatMessage {
  std::int64_t id = 0;
  std::int64_t revision = 1;  // raised by every edit
  std::int64_t change = 0;    // the chat's change number of the message's last change
  std::string sender;
  std::string client_id;
  std::string body;
  std::optional<ChatMedia> media;
  std::int64_t sent_at = 0;  // milliseconds since 1970
  bool edited = false;
  std::optional<std::string> forwarded_from;  // display name of the first author
  std::optional<std::int64_t> reply_to;
  std::string reply_author;  // "" without a reply
  std::string reply_excerpt;
};

struct ChatPage {
  std::vector<ChatMessage> messages;   // ascending id
  bool more = false;                   // older messages exist, or for `since` more changes follow
  std::optional<std::int64_t> cursor;  // none for pages of older messages
};

struct RecentChat {
  std::string peer;
  std::string preview;
  std::int64_t sent_at = 0;
};

struct NewMessage {
  std::string client_id;
  std::string body;
  std::optional<std::int64_t> reply_to;
  std::optional<std::int64_t> forward;
  std::optional<ChatMedia> media;  // inline, as Base64 in `data`
  std::optional<ChatMedia> file;   // a framed upload's file, its bytes given as they came
};

struct HistoryQuery {
  std::optional<std::int64_t> before;
  std::optional<std::int64_t> since;
};

struct ChatFailure {
  int status = 400;
  std::string code;
};

template <class T>
using ChatResult = Expected<T, ChatFailure>;

// The text a page shows for a message in lists: its body, else its file name, else "".
std::string message_preview(const ChatMessage& message);

class ChatStore {
 public:
  using FriendCheck = std::function<bool(const std::string&, const std::string&)>;
  // A user's display name, or none for no such user.
  using NameOf = std::function<std::optional<std::string>(const std::string&)>;

  static constexpr std::size_t kPageSize = 50;
  static constexpr std::size_t kBodyLimit = 4096;             // code points
  static constexpr std::size_t kInlineMediaLimit = 8u << 20;  // decoded bytes
  static constexpr std::size_t kFileLimit = 50u << 20;        // bytes of a framed upload's file
  static constexpr std::size_t kExcerptLimit = 120;           // code points of a reply quote

  ChatStore(FriendCheck are_friends, NameOf name_of, std::size_t page_size = kPageSize);

  // Neither key: the newest page, with the chat's cursor. `since`: what changed after that cursor, oldest
  // change first, a page at a time. `before`: the page of messages just older than that id. Not both.
  ChatResult<ChatPage> history(const std::string& me, const std::string& peer, const HistoryQuery& query);
  // A `client_id` the sender used before in this chat gives that message again, as it is now, and stores
  // nothing: a send repeated after a lost answer makes no second message.
  ChatResult<ChatMessage> send(const std::string& me, const std::string& peer, const NewMessage& message);
  // Only the sender's own message, and not a forward; an empty text only where an attachment remains.
  ChatResult<ChatMessage> edit(const std::string& me, const std::string& peer, std::int64_t id,
                               const std::string& body);
  // The attachment of message `id` in the chat; a message without one is as missing as no message.
  ChatResult<ChatMedia> media(const std::string& me, const std::string& peer, std::int64_t id);
  // Every chat of `me` with a message, friends or not, the latest first.
  std::vector<RecentChat> recent(const std::string& me) const;

 private:
  struct Chat {
    std::vector<ChatMessage> messages;  // ascending id
    std::int64_t changes = 0;
    std::map<std::pair<std::string, std::string>, std::size_t> by_client;  // (sender, client_id) -> index
  };
  using Pair = std::pair<std::string, std::string>;  // smaller id first

  static Pair pair_of(const std::string& a, const std::string& b);
  ChatResult<Chat*> open_chat(const std::string& me, const std::string& peer);
  // The message `id` in any chat of `me` that is still open, for a forward.
  ChatResult<const ChatMessage*> forwardable(const std::string& me, std::int64_t id);
  ChatResult<ChatMessage> compose(Chat& chat, const std::string& me, const NewMessage& message);
  std::int64_t next_sent_at();

  FriendCheck are_friends_;
  NameOf name_of_;
  std::size_t page_size_;
  mutable std::mutex mutex_;
  std::map<Pair, Chat> chats_;
  std::int64_t last_id_ = 0;
  std::int64_t last_sent_at_ = 0;
};

}  // namespace korvel::fake
