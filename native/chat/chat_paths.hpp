#pragma once
// Where the chat requests go, below the session's base URL.

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/uuid.hpp"

namespace korvel {

// "/chats/" and the peer, hyphenated and lower-case.
std::string chat_path(const Uuid& peer);
// The chat path, "/" and the message id in decimal, negative ids with their "-".
std::string message_path(const Uuid& peer, std::int64_t id);
// The chat path with the pairs that are given, `before` first. Both may go in one request: the command
// carries what the page asked for and leaves the judgement to the server.
std::string history_path(const Uuid& peer, std::optional<std::int64_t> before,
                         std::optional<std::int64_t> since);

}  // namespace korvel
