#pragma once
// A photo store in memory that offers the same three blocking operations as the disk cache, with hooks that
// let a test act at the moments the races happen: under the store's lock just before a write is committed,
// and just after a store has ended.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::testing {

struct MemoryPhotoStore {
  // Each called on the blocking pool; empty: nothing happens there.
  std::function<void()> on_load;        // before the lookup, outside the lock
  std::function<void()> before_commit;  // under the lock, before `still_wanted` is asked
  std::function<void()> after_store;    // once the lock is released

  std::map<std::string, std::string> files() const;
  void put(const std::string& key, std::string bytes);
  int stores() const;  // stores committed

  mutable std::mutex mutex;  // the store's own lock, as the disk cache's
  std::map<std::string, std::string> entries;
  int committed = 0;
};

std::optional<std::string> load_photo_blocking(MemoryPhotoStore& store, std::string_view key);
bool store_photo_blocking(MemoryPhotoStore& store, std::string_view key, std::string_view bytes,
                          const std::function<bool()>& still_wanted);
bool purge_photos_blocking(MemoryPhotoStore& store, std::string_view prefix);

}  // namespace korvel::testing
