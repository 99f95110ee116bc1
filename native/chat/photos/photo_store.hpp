#pragma once
// The chat's photo disk cache as its callers see it: three blocking operations, each run as one task on the
// blocking pool. A caller never learns of a cache failure: a failed load is a miss, a failed store or purge
// is forgotten. Any failure closes the cache, and the next operation opens and scans the folder afresh.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "chat/photos/file_layer.hpp"
#include "chat/photos/photo_cache.hpp"
#include "chat/photos/photo_limits.hpp"

namespace korvel {

// The cache as the operations share it: closed (none) until first use and again after any failure. The mutex
// is held by each operation from the open to the end of its work.
struct SharedPhotoCache {
  std::mutex mutex;
  std::optional<photos::PhotoCache> cache;
};

struct PhotoStore {
  // None: the cache directory could not be resolved, and nothing is kept on disk.
  std::optional<std::filesystem::path> dir;
  // Copies of a store share one cache.
  std::shared_ptr<SharedPhotoCache> cache = std::make_shared<SharedPhotoCache>();
  // The system calls and the bounds: tests put in faults and small limits.
  photos::FileLayer* files = &photos::linux_file_layer();
  photos::PhotoLimits limits;
};

// A key names one photo without the ".img" of its file, which the cache adds. The longest key it keeps: its
// file name must fit in one folder entry. A key beyond it, or one with "/" or NUL or that is no valid UTF-8,
// is never stored and always misses, and leaves the cache open.
inline constexpr std::size_t kMaxPhotoKeyBytes = photos::kMaxPhotoKeyBytes;

// The photo kept under `key`; none for a miss and for every failure.
std::optional<std::string> load_photo_blocking(PhotoStore& store, std::string_view key);

// Whether the photo is now kept. `still_wanted` (when given) is asked under the cache's lock right before the
// complete file takes its name; false writes nothing, so that a photo purged while its store was on the way
// is not written back.
bool store_photo_blocking(PhotoStore& store, std::string_view key, std::string_view bytes,
                          const std::function<bool()>& still_wanted);

// Deletes every photo whose key starts with `prefix`; false when the cache could not be opened or a deletion
// failed.
bool purge_photos_blocking(PhotoStore& store, std::string_view prefix);

}  // namespace korvel
