#pragma once
// What the chat feature keeps for the life of the process, made by the application at start-up.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "chat/photo_cache.hpp"
#include "chat/photos/photo_store.hpp"
#include "core/runtime/semaphore.hpp"

namespace korvel {

// The photo cache's folder inside the cache directory.
inline constexpr std::string_view kPhotoCacheFolder = "chat-photos-v1";

// Large transfers at once, uploads, downloads and large video fetches together. A third is refused at once
// rather than queued: the page shows the refusal and the user tries again.
inline constexpr std::size_t kTransferPermits = 2;

struct ChatState {
  // Its folder is none when the cache directory could not be resolved: photos are then kept nowhere on disk.
  PhotoStore photos;
  // The cache the media commands use, over `photos`; none: every photo is fetched and nothing is kept on
  // disk.
  std::shared_ptr<PhotoCache> photo_cache;
  // Taken only with try_acquire; a permit gives itself back when it goes out of scope.
  Semaphore transfer_permits{kTransferPermits};
  // Where downloads are saved, asked at every download (a blocking call: it may read the user's folder
  // settings); none when there is no download folder.
  std::function<std::optional<std::filesystem::path>()> download_folder;
};

}  // namespace korvel
