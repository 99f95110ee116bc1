/*
 * Stores handlers under method and path in two maps and looks one up for each request, with one
 * mutex guarding both maps and the fallback. Registering the same key again replaces the earlier
 * handler.
 */
#include "fake_server/router.hpp"

namespace korvel::fake {

Router::Router() : fallback_([](const Request&) { return Response::error(404, "not_found"); }) {}

void Router::on(std::string method, std::string path, Handler h) {
  std::lock_guard lock(mutex_);
  exact_[{std::move(method), std::move(path)}] = std::move(h);
}

void Router::on_prefix(std::string method, std::string prefix, Handler h) {
  std::lock_guard lock(mutex_);
  prefixes_[{std::move(method), std::move(prefix)}] = std::move(h);
}

void Router::fallback(Handler h) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(h);
}

Handler Router::find(const std::string& method, const std::string& path) const {
  std::lock_guard lock(mutex_);
  if (auto it = exact_.find({method, path}); it != exact_.end()) return it->second;
  const Handler* best = nullptr;
  std::size_t best_length = 0;
  for (const auto& [key, handler] : prefixes_) {
    const auto& [m, prefix] = key;
    // The null test lets an empty prefix match, since its size 0 is not above 0. For
    // "/v1/rooms/7", "/v1/" (4) gives way to "/v1/rooms/" (10).
    if (m == method && path.starts_with(prefix) && (best == nullptr || prefix.size() > best_length)) {
      best = &handler;
      best_length = prefix.size();
    }
  }
  return best != nullptr ? *best : fallback_;
}

}  // namespace korvel::fake
