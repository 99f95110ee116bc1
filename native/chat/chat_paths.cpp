#include "chat/chat_paths.hpp"

#include <string_view>

namespace korvel {

std::string chat_path(const Uuid& peer) {
  return "/chats/" + peer.hyphenated();
}

std::string message_path(const Uuid& peer, std::int64_t id) {
  return chat_path(peer) + "/" + std::to_string(id);
}

// A decimal integer holds only digits and "-", which the form encoding leaves as they are.
std::string history_path(const Uuid& peer, std::optional<std::int64_t> before,
                         std::optional<std::int64_t> since) {
  std::string path = chat_path(peer);
  char separator = '?';
  auto add = [&](std::string_view key, std::optional<std::int64_t> value) {
    if (!value) return;
    path += separator;
    path += key;
    path += '=';
    path += std::to_string(*value);
    separator = '&';
  };
  add("before", before);
  add("since", since);
  return path;
}

}  // namespace korvel
