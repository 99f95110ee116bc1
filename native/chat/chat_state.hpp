#pragma once
// What the chat feature keeps for the life of the process, made by the application at start-up.

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvel {

// The photo cache's folder inside the cache directory.
inline constexpr std::string_view kPhotoCacheFolder = "chat-photos-v1";

struct ChatState {
  // None when the cache directory could not be resolved: the photo cache then keeps nothing on disk.
  std::optional<std::filesystem::path> photo_cache_dir;
};

}  // namespace korvel
