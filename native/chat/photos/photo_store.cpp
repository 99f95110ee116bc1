#include "chat/photos/photo_store.hpp"

namespace korvel {

namespace {

// Runs `work` on the open cache, opening it first when closed; a failure of either closes it, which also
// gives the folder's lock back. `missed` is the answer when the cache cannot be used.
template <class Work, class Answer>
Answer with_cache(PhotoStore& store, Answer missed, Work work) {
  if (!store.dir) return missed;
  std::lock_guard hold(store.cache->mutex);
  auto& slot = store.cache->cache;
  if (!slot) {
    auto opened = photos::PhotoCache::open(*store.files, *store.dir, store.limits);
    if (!opened) return missed;
    slot.emplace(std::move(*opened));
  }
  auto done = work(*slot);
  if (!done) {
    slot.reset();
    return missed;
  }
  return std::move(*done);
}

}  // namespace

std::optional<std::string> load_photo_blocking(PhotoStore& store, std::string_view key) {
  return with_cache(store, std::optional<std::string>(),
                    [&](photos::PhotoCache& cache) { return cache.get(key); });
}

bool store_photo_blocking(PhotoStore& store, std::string_view key, std::string_view bytes,
                          const std::function<bool()>& still_wanted) {
  return with_cache(store, false,
                    [&](photos::PhotoCache& cache) { return cache.put(key, bytes, still_wanted); });
}

bool purge_photos_blocking(PhotoStore& store, std::string_view prefix) {
  return with_cache(store, false, [&](photos::PhotoCache& cache) -> photos::SysResult<bool> {
    if (auto gone = cache.remove_with_prefix(prefix); !gone) return fail(gone.error());
    return true;
  });
}

}  // namespace korvel
