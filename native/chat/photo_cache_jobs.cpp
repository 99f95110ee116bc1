/*
 * Wraps each blocking cache call in a job that owns its arguments and awaits that job on the
 * blocking pool. The cache pointer is dereferenced unchecked, so a caller whose chat state has no
 * photo cache must not come here.
 */
#include "chat/photo_cache_jobs.hpp"

namespace korvel {

boost::asio::awaitable<std::optional<std::string>> load_photo(Runtime& runtime,
                                                              std::shared_ptr<PhotoCache> cache,
                                                              std::string key) {
  auto job = [cache = std::move(cache), key = std::move(key)]() -> Result<std::optional<std::string>> {
    return cache->load(key);
  };
  auto loaded = co_await run_blocking(runtime.blocking(), std::move(job));
  // Two layers are folded into one: the outer result says whether the job ran, the inner optional
  // whether the photo was there. Both failures read as a miss.
  if (!loaded) co_return std::nullopt;
  co_return std::move(*loaded);
}

// `bytes` must not be null, as the job dereferences it. The outcome is dropped, but the caller
// still resumes only after the job has finished.
boost::asio::awaitable<void> store_photo(Runtime& runtime, std::shared_ptr<PhotoCache> cache, std::string key,
                                         std::shared_ptr<const std::string> bytes,
                                         std::function<bool()> still_wanted) {
  auto job = [cache = std::move(cache), key = std::move(key), bytes = std::move(bytes),
              still_wanted = std::move(still_wanted)]() -> Result<bool> {
    return cache->store(key, *bytes, still_wanted);
  };
  (void)co_await run_blocking(runtime.blocking(), std::move(job));
}

boost::asio::awaitable<void> purge_photos(Runtime& runtime, std::shared_ptr<PhotoCache> cache,
                                          std::string prefix) {
  auto job = [cache = std::move(cache), prefix = std::move(prefix)]() -> Result<bool> {
    return cache->purge(prefix);
  };
  (void)co_await run_blocking(runtime.blocking(), std::move(job));
}

}  // namespace korvel
