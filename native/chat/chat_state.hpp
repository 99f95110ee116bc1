#pragma once
// What the chat feature keeps for the life of the process, made by the application at start-up.

#include <string_view>

#include "chat/photos/photo_store.hpp"

namespace korvel {

// The photo cache's folder inside the cache directory.
inline constexpr std::string_view kPhotoCacheFolder = "chat-photos-v1";

struct ChatState {
  // Its folder is none when the cache directory could not be resolved: photos are then kept nowhere on disk.
  PhotoStore photos;
};

}  // namespace korvel
