/*
 * Counts pending cuts per method and path under one mutex: after two cut_next calls, take returns
 * true twice and the entry is erased.
 */
#include "fake_server/answer_cuts.hpp"

namespace korvel::fake {

void AnswerCuts::cut_next(std::string method, std::string path) {
  std::lock_guard lock(mutex_);
  ++pending_[{std::move(method), std::move(path)}];
}

bool AnswerCuts::take(const std::string& method, const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = pending_.find({method, path});
  if (it == pending_.end()) return false;
  if (--it->second == 0) pending_.erase(it);
  return true;
}

}  // namespace korvel::fake
