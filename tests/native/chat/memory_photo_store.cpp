/*
 * Keeps photos in a map behind one mutex and runs the test's hooks around the load and store
 * calls. A load or store calls its hook, if set, then works on the map under the lock; a purge has
 * no hook.
 */
#include "memory_photo_store.hpp"

namespace korvel::testing {

std::map<std::string, std::string> MemoryPhotoStore::files() const {
  std::lock_guard lock(mutex);
  return entries;
}

void MemoryPhotoStore::put(const std::string& key, std::string bytes) {
  std::lock_guard lock(mutex);
  entries[key] = std::move(bytes);
}

int MemoryPhotoStore::stores() const {
  std::lock_guard lock(mutex);
  return committed;
}

std::optional<std::string> load_photo_blocking(MemoryPhotoStore& store, std::string_view key) {
  if (store.on_load) store.on_load();
  std::lock_guard lock(store.mutex);
  auto it = store.entries.find(std::string(key));
  if (it == store.entries.end()) return std::nullopt;
  return it->second;
}

bool store_photo_blocking(MemoryPhotoStore& store, std::string_view key, std::string_view bytes,
                          const std::function<bool()>& still_wanted) {
  bool written = false;
  {
    std::lock_guard lock(store.mutex);
    // The mutex is not recursive and is held here, so this hook must not call files(), put() or
    // stores().
    if (store.before_commit) store.before_commit();
    if (still_wanted()) {
      store.entries[std::string(key)] = std::string(bytes);
      ++store.committed;
      written = true;
    }
  }
  // Runs for a declined write too, and may use the store again.
  if (store.after_store) store.after_store();
  return written;
}

bool purge_photos_blocking(MemoryPhotoStore& store, std::string_view prefix) {
  std::lock_guard lock(store.mutex);
  // An empty prefix matches every key and empties the store.
  std::erase_if(store.entries, [prefix](const auto& entry) { return entry.first.starts_with(prefix); });
  return true;
}

}  // namespace korvel::testing
