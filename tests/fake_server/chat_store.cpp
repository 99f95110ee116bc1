/*
 * Keeps conversations in memory and applies their rules: who may read or write, what a valid
 * message is, and which changes a client still has to fetch. Public methods take the mutex, and
 * those about a single conversation then go through open_chat, which checks the peer and
 * friendship. Two counters drive the rest: message ids run across the whole store, while each chat
 * counts its changes, and sends and edits both take a new change number. Messages are only
 * appended, so each list stays sorted by id, which the binary searches and page cuts need.
 */
#include "fake_server/chat_store.hpp"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

constexpr int kStatusBadRequest = 400;
constexpr int kStatusForbidden = 403;
constexpr int kStatusNotFound = 404;
constexpr std::string_view kBlank = " \t\r\n";
constexpr std::string_view kEllipsis = "…";

// Gives a failure that converts to any ChatResult, so that functions with different value types
// can return it directly.
Unexpected<ChatFailure> refuse(int status, const char* code) {
  return fail(ChatFailure{status, code});
}

// A chat the user may not see, or a message no longer in it: the page shows one text for both.
Unexpected<ChatFailure> unavailable(int status = kStatusForbidden) {
  return refuse(status, chat_code::chat_unavailable);
}

// UTF-8 continuation bytes have the form 10xxxxxx. In "é", bytes C3 A9, only the second matches,
// so counting the other bytes counts code points.
bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first `limit` code points, with an ellipsis when something was cut.
std::string excerpt(std::string_view text, std::size_t limit) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation(text[i])) continue;
    // The cut comes where code point number limit + 1 begins, so no character is split. With limit
    // 2, "añb" is cut at byte 3 and gives "añ…", while "añ" comes back unchanged.
    if (seen++ == limit) return std::string(text.substr(0, i)) + std::string(kEllipsis);
  }
  return std::string(text);
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(kBlank) == std::string_view::npos;
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The decoded length of padded standard Base64, or none when the text is not that.
std::optional<std::size_t> base64_size(std::string_view data) {
  if (data.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // At most two trailing '=' count as padding. Any other '=' is refused by the loop below, as it
  // has no value in the alphabet.
  while (padding < 2 && padding < data.size() && data[data.size() - 1 - padding] == '=')
    ++padding;
  for (std::size_t i = 0; i + padding < data.size(); ++i) {
    if (base64_value(data[i]) < 0) return std::nullopt;
  }
  // "TWE=" has 4 characters and 1 padding sign: 4 / 4 * 3 - 1 = 2 bytes. Empty text gives 0, which
  // checked_media then refuses.
  return data.size() / 4 * 3 - padding;
}

// Only of text that base64_size accepted.
std::string base64_decode(std::string_view data) {
  std::string out;
  out.reserve(data.size() / 4 * 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (char c : data) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<std::uint32_t>(base64_value(c));
    held += 6;
    // Each character adds 6 bits, and a byte is written as soon as 8 are held. For "TWE=", T and W
    // give 12 bits: 77 ('M') is written and 4 bits stay. E makes 10: 97 ('a') is written, and the
    // 2 bits left over at the padding are dropped. Bits shifted out at the top were written
    // before.
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return out;
}

// The length is worked out and checked before decoding, so text that is not Base64 or is over the
// limit is refused without building its bytes.
ChatResult<ChatMedia> checked_media(ChatMedia media) {
  auto size = base64_size(media.data);
  if (media.name.empty() || media.mime.empty() || !size || *size == 0 || *size > ChatStore::kInlineMediaLimit)
    return refuse(kStatusBadRequest, chat_code::invalid_media);
  media.size = *size;
  media.bytes = std::make_shared<const std::string>(base64_decode(media.data));
  return media;
}

ChatResult<ChatMedia> checked_file(ChatMedia file) {
  // A missing buffer counts as size 0 and is refused like an empty file.
  const std::size_t size = file.bytes ? file.bytes->size() : 0;
  if (file.name.empty() || file.mime.empty() || size == 0 || size > ChatStore::kFileLimit)
    return refuse(kStatusBadRequest, chat_code::invalid_media);
  file.size = size;
  return file;
}

// Const or not as the list is.
template <class Messages>
auto find_message(Messages& messages, std::int64_t id) -> decltype(&*messages.begin()) {
  // The binary search needs messages in ascending id order. The pointer is into the vector, so it
  // must not be kept across a push_back.
  auto it = std::lower_bound(messages.begin(), messages.end(), id,
                             [](const ChatMessage& m, std::int64_t wanted) { return m.id < wanted; });
  return it != messages.end() && it->id == id ? &*it : nullptr;
}

// The `limit` messages just before `end` (an index), with whether older ones remain.
ChatPage older_page(const std::vector<ChatMessage>& messages, std::size_t end, std::size_t limit) {
  // The min keeps the subtraction from wrapping below zero. With end 120 and limit 50 the page is
  // 70 to 119 and more is true; with end 30 it is 0 to 29 and more is false.
  const std::size_t start = end - std::min(end, limit);
  ChatPage page;
  page.messages.assign(messages.begin() + static_cast<std::ptrdiff_t>(start),
                       messages.begin() + static_cast<std::ptrdiff_t>(end));
  page.more = start > 0;
  return page;
}

// A cursor past the chat's last change (the server restarted under a running client) is brought back to it,
// so that the client catches up with what comes next instead of waiting for the count to pass its number.
ChatPage changed_page(const std::vector<ChatMessage>& messages, std::int64_t since, std::int64_t changes,
                      std::size_t limit) {
  std::vector<const ChatMessage*> changed;
  for (const ChatMessage& m : messages) {
    if (m.change > since) changed.push_back(&m);
  }
  // The page is cut in order of change, so the cursor can be the last change taken without
  // skipping any. With since 3, changes 4, 5 and 6 and limit 2, the page holds 4 and 5, the cursor
  // is 5, more is true, and the next request gets 6. An edited message counts once, under its
  // latest change.
  std::sort(changed.begin(), changed.end(),
            [](const ChatMessage* a, const ChatMessage* b) { return a->change < b->change; });
  const std::size_t taken = std::min(changed.size(), limit);
  ChatPage page;
  page.more = changed.size() > taken;
  page.cursor = taken > 0 ? changed[taken - 1]->change : std::min(since, changes);
  for (std::size_t i = 0; i < taken; ++i)
    page.messages.push_back(*changed[i]);
  // Back to id order for the client, because an edit gives an old message a high change number.
  std::sort(page.messages.begin(), page.messages.end(),
            [](const ChatMessage& a, const ChatMessage& b) { return a.id < b.id; });
  return page;
}

}  // namespace

std::string message_preview(const ChatMessage& message) {
  if (!message.body.empty()) return message.body;
  if (message.media) return message.media->name;
  return {};
}

ChatStore::ChatStore(FriendCheck are_friends, NameOf name_of, std::size_t page_size)
    : are_friends_(std::move(are_friends)),
      name_of_(std::move(name_of)),
      page_size_(std::max<std::size_t>(page_size, 1)) {}

// Puts the two ids in order, so that both users reach the same chat whoever asks.
ChatStore::Pair ChatStore::pair_of(const std::string& a, const std::string& b) {
  return std::minmax(a, b);
}

// The caller must hold mutex_, also while it uses the returned pointer. An unknown peer gives 404;
// oneself or someone who is no friend gives 403. The first access creates an empty chat, which
// recent leaves out. The callbacks run under the mutex too, so they must not call back into this
// store.
ChatResult<ChatStore::Chat*> ChatStore::open_chat(const std::string& me, const std::string& peer) {
  if (!name_of_(peer)) return unavailable(kStatusNotFound);
  if (me == peer || !are_friends_(me, peer)) return unavailable();
  return &chats_[pair_of(me, peer)];
}

// Looks through the user's own chats only, so the id of a message between two other people gives
// 404. Ids are unique in the store, so the first match settles it. Friendship is tested again: a
// message from a chat that is now closed to the user cannot be forwarded.
ChatResult<const ChatMessage*> ChatStore::forwardable(const std::string& me, std::int64_t id) {
  for (const auto& [pair, chat] : chats_) {
    if (pair.first != me && pair.second != me) continue;
    const ChatMessage* found = find_message(chat.messages, id);
    if (!found) continue;
    const std::string& other = pair.first == me ? pair.second : pair.first;
    if (!are_friends_(me, other)) return unavailable();
    return found;
  }
  return unavailable(kStatusNotFound);
}

std::int64_t ChatStore::next_sent_at() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Never earlier than the message before: a clock step back must not reorder the recent list.
  last_sent_at_ = std::max<std::int64_t>(last_sent_at_, now);
  return last_sent_at_;
}

ChatResult<ChatMessage> ChatStore::compose(Chat& chat, const std::string& me, const NewMessage& input) {
  ChatMessage message;
  message.sender = me;
  message.client_id = input.client_id;
  // The limit is checked before the forward branch, so it also holds for the draft text that a
  // forward then ignores.
  if (code_points(input.body) > kBodyLimit) return refuse(kStatusBadRequest, chat_code::invalid_message);
  if (input.forward) {
    // A forward carries the original's text and attachment and names who first wrote it.
    auto original = forwardable(me, *input.forward);
    if (!original) return fail(std::move(original).error());
    message.body = (*original)->body;
    message.media = (*original)->media;
    // Forwarding a forward keeps the name already recorded: if Bo forwards Ann's message and Cy
    // forwards that one, both name Ann.
    message.forwarded_from = (*original)->forwarded_from
                                 ? *(*original)->forwarded_from
                                 : name_of_((*original)->sender).value_or(std::string());
  } else {
    message.body = input.body;
    if (input.media || input.file) {
      auto media = input.media ? checked_media(*input.media) : checked_file(*input.file);
      if (!media) return fail(std::move(media).error());
      message.media = std::move(*media);
    }
    // Blank text is allowed when there is an attachment to show.
    if (is_blank(message.body) && !message.media)
      return refuse(kStatusBadRequest, chat_code::invalid_message);
  }
  // A reply must point into this same chat. The author's name and the excerpt are copied now, so a
  // later edit of the original does not alter them.
  if (input.reply_to) {
    const ChatMessage* replied = find_message(chat.messages, *input.reply_to);
    if (!replied) return unavailable(kStatusNotFound);
    message.reply_to = replied->id;
    message.reply_author = name_of_(replied->sender).value_or(std::string());
    message.reply_excerpt = excerpt(message_preview(*replied), kExcerptLimit);
  }
  // Numbers are taken only once nothing can refuse the message, so that refusals leave no gaps.
  message.id = ++last_id_;
  message.change = ++chat.changes;
  message.sent_at = next_sent_at();
  return message;
}

ChatResult<ChatPage> ChatStore::history(const std::string& me, const std::string& peer,
                                        const HistoryQuery& query) {
  std::lock_guard lock(mutex_);
  auto chat = open_chat(me, peer);
  if (!chat) return fail(std::move(chat).error());
  if (query.before && query.since) return refuse(kStatusBadRequest, chat_code::bad_request);
  const auto& messages = (*chat)->messages;
  if (query.since) return changed_page(messages, *query.since, (*chat)->changes, page_size_);
  // lower_bound finds the first message whose id is not below before, so that message itself is
  // left out. Ids are shared by all chats, and the number need not occur in this one.
  if (query.before) {
    auto end = std::lower_bound(messages.begin(), messages.end(), *query.before,
                                [](const ChatMessage& m, std::int64_t id) { return m.id < id; });
    return older_page(messages, static_cast<std::size_t>(end - messages.begin()), page_size_);
  }
  ChatPage page = older_page(messages, messages.size(), page_size_);
  // Only the newest page carries the change count as its cursor; a client passes it back as since
  // to follow on from here.
  page.cursor = (*chat)->changes;
  return page;
}

ChatResult<ChatMessage> ChatStore::send(const std::string& me, const std::string& peer,
                                        const NewMessage& input) {
  std::lock_guard lock(mutex_);
  auto chat = open_chat(me, peer);
  if (!chat) return fail(std::move(chat).error());
  Chat& c = **chat;
  const std::pair<std::string, std::string> key{me, input.client_id};
  // A repeated client_id from the same sender in this chat returns the message already stored, in
  // its present state, even if the new draft differs. A client can therefore resend after a lost
  // answer without creating a duplicate.
  if (auto seen = c.by_client.find(key); seen != c.by_client.end()) return c.messages[seen->second];
  auto message = compose(c, me, input);
  if (!message) return message;
  // Recorded only after compose succeeded, so a refused draft can be sent again under the same
  // client_id. The stored index stays right because messages are only appended.
  c.by_client[key] = c.messages.size();
  c.messages.push_back(*message);
  return message;
}

ChatResult<ChatMessage> ChatStore::edit(const std::string& me, const std::string& peer, std::int64_t id,
                                        const std::string& body) {
  std::lock_guard lock(mutex_);
  auto chat = open_chat(me, peer);
  if (!chat) return fail(std::move(chat).error());
  Chat& c = **chat;
  ChatMessage* message = find_message(c.messages, id);
  if (!message) return unavailable(kStatusNotFound);
  // A forward carries someone else's words, so not even the user who sent it may edit it.
  if (message->sender != me || message->forwarded_from) return refuse(kStatusForbidden, chat_code::forbidden);
  if (code_points(body) > kBodyLimit || (is_blank(body) && !message->media))
    return refuse(kStatusBadRequest, chat_code::invalid_message);
  message->body = body;
  message->edited = true;
  ++message->revision;
  // A new change number makes the edit show up for clients asking with since. The id and sent_at
  // stay, so the message keeps its place.
  message->change = ++c.changes;
  return *message;
}

ChatResult<ChatMedia> ChatStore::media(const std::string& me, const std::string& peer, std::int64_t id) {
  std::lock_guard lock(mutex_);
  auto chat = open_chat(me, peer);
  if (!chat) return fail(std::move(chat).error());
  const ChatMessage* message = find_message((*chat)->messages, id);
  if (!message || !message->media) return unavailable(kStatusNotFound);
  return *message->media;
}

std::vector<RecentChat> ChatStore::recent(const std::string& me) const {
  std::vector<std::pair<std::int64_t, RecentChat>> found;  // by the last message's id
  {
    // The lock covers only the copying; sorting works on the local copies.
    std::lock_guard lock(mutex_);
    for (const auto& [pair, chat] : chats_) {
      if ((pair.first != me && pair.second != me) || chat.messages.empty()) continue;
      const ChatMessage& last = chat.messages.back();
      found.push_back(
          {last.id, {pair.first == me ? pair.second : pair.first, message_preview(last), last.sent_at}});
    }
  }
  // Newest first by id and not by sent_at, because two messages can share a millisecond while ids
  // differ.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<RecentChat> out;
  for (auto& [id, entry] : found)
    out.push_back(std::move(entry));
  return out;
}

}  // namespace korvel::fake
