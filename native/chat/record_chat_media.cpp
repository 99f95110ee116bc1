#include "chat/record_chat_media.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace korvel {
namespace {

// The photo types the disk cache keeps, matched byte for byte: videos, audio and files are always fetched.
constexpr std::array<std::string_view, 4> kCacheableTypes{"image/png", "image/gif", "image/jpeg",
                                                          "image/webp"};

bool is_cacheable_type(const json::Value* media_type) {
  if (!media_type || !media_type->is_string()) return false;
  for (std::string_view type : kCacheableTypes) {
    if (media_type->as_string() == type) return true;
  }
  return false;
}

// An id of 1 and up written as an integer; 7.0, 0, -3, "7" and ids past the signed 64-bit range are none.
std::optional<std::int64_t> message_id(const json::Value* id) {
  if (!id || !id->is_number() || !id->as_number().integral) return std::nullopt;
  const std::string& text = id->as_number().text;
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

void collect(const json::Value& message, const Uuid& peer, std::vector<MediaRef>& out) {
  if (!message.is_object()) return;
  auto id = message_id(message.find("id"));
  if (id && is_cacheable_type(message.find("media_type"))) out.push_back({peer, *id});
}

}  // namespace

void record_chat_media(Identity& identity, const Uuid& peer, const json::Value& value) {
  std::vector<MediaRef> found;
  const json::Value* messages = value.is_object() ? value.find("messages") : nullptr;
  if (messages && messages->is_array()) {
    for (const json::Value& message : messages->items())
      collect(message, peer, found);
  } else {
    collect(value, peer, found);
  }
  if (!found.empty()) identity.media_index.record_all(found);
}

}  // namespace korvel
