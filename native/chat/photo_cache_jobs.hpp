#pragma once
// The photo cache's three steps as tasks: each runs on the blocking pool and is waited for. A pool task
// that fails counts as the step failing. What a job reads is its own (the bytes are shared, not lent), so a
// task given up while its job still runs leaves the job nothing dangling.

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chat/photo_cache.hpp"
#include "core/runtime/runtime.hpp"

namespace korvel {

boost::asio::awaitable<std::optional<std::string>> load_photo(Runtime& runtime,
                                                              std::shared_ptr<PhotoCache> cache,
                                                              std::string key);
boost::asio::awaitable<void> store_photo(Runtime& runtime, std::shared_ptr<PhotoCache> cache, std::string key,
                                         std::shared_ptr<const std::string> bytes,
                                         std::function<bool()> still_wanted);
boost::asio::awaitable<void> purge_photos(Runtime& runtime, std::shared_ptr<PhotoCache> cache,
                                          std::string prefix);

}  // namespace korvel
