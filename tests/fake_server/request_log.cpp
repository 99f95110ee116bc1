/*
 * Keeps requests in arrival order under one mutex; snapshot() returns copies, so tests can read
 * them while the server goes on adding.
 */
#include "fake_server/request_log.hpp"

namespace korvel::fake {

void RequestLog::add(const Request& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  if (requests_.size() > kMaxEntries) requests_.pop_front();
}

std::vector<Request> RequestLog::snapshot() const {
  std::lock_guard lock(mutex_);
  return {requests_.begin(), requests_.end()};
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace korvel::fake
