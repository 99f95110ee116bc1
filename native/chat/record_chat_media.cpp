#include "chat/record_chat_media.hpp"

#include <array>
#include <charconv>

namespace korvel {
namespace {

// The photo types the disk cache keeps, matched byte for byte: videos, audio and files are always fetched.
constexpr std::array<std::string_view, 4> kCacheableTypes{"image/png", "image/gif", "image/jpeg",
                                                          "image/webp"};

bool is_cacheable_type(std::string_view type) {
  for (std::string_view cacheable : kCacheableTypes) {
    if (type == cacheable) return true;
  }
  return false;
}

// An id of 1 and up written as an integer; 7.0, 0, -3, "7" and ids past the signed 64-bit range are none.
std::optional<std::int64_t> message_id(std::string_view text, bool integral) {
  if (!integral) return std::nullopt;
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

}  // namespace

void ChatMediaWatch::take(Fields& fields, Key key, Kind kind, std::string_view text, bool integral) {
  if (key == Key::id) fields.id = kind == Kind::number ? message_id(text, integral) : std::nullopt;
  if (key == Key::media_type) fields.photo = kind == Kind::string && is_cacheable_type(text);
}

// Called for every value, before a container's depth is counted: `depth_` is the depth of its parent.
void ChatMediaWatch::value(Kind kind, std::string_view text, bool integral) {
  if (depth_ == 1 && top_object_) {
    take(top_, top_key_, kind, text, integral);
    if (top_key_ == Key::messages) {
      // Only the last "messages" counts, whatever came before it.
      messages_array_ = kind == Kind::array;
      in_messages_ = messages_array_;
      messages_.clear();
    }
  } else if (depth_ == 2 && in_messages_) {
    in_message_ = kind == Kind::object;
    message_.clear();
  } else if (depth_ == 3 && in_message_) {
    take(message_, message_key_, kind, text, integral);
  }
}

void ChatMediaWatch::number(std::string_view text, bool integral) {
  value(Kind::number, text, integral);
}

void ChatMediaWatch::string(std::string_view decoded, bool) {
  value(Kind::string, decoded);
}

void ChatMediaWatch::key(std::string_view decoded, bool) {
  const Key key = decoded == "id"           ? Key::id
                  : decoded == "media_type" ? Key::media_type
                  : decoded == "messages"   ? Key::messages
                                            : Key::other;
  if (depth_ == 1) top_key_ = key;
  if (depth_ == 3 && in_message_) message_key_ = key;
}

void ChatMediaWatch::start_object() {
  if (depth_ == 0) top_object_ = true;
  value(Kind::object);
  ++depth_;
}

void ChatMediaWatch::end_object() {
  --depth_;
  if (depth_ == 2 && in_message_) {
    if (message_.id && message_.photo) messages_.push_back(*message_.id);
    in_message_ = false;
  }
}

void ChatMediaWatch::start_array() {
  value(Kind::array);
  ++depth_;
}

void ChatMediaWatch::end_array() {
  --depth_;
  if (depth_ == 1) in_messages_ = false;
}

std::vector<std::int64_t> ChatMediaWatch::photo_ids() const {
  if (!top_object_) return {};
  if (messages_array_) return messages_;
  if (top_.id && top_.photo) return {*top_.id};
  return {};
}

void ChatMediaWatch::record(Identity& identity, const Uuid& peer) const {
  std::vector<MediaRef> found;
  for (std::int64_t id : photo_ids())
    found.push_back({peer, id});
  if (!found.empty()) identity.media_index.record_all(found);
}

}  // namespace korvel
