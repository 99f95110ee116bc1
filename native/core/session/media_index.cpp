#include "core/session/media_index.hpp"

#include <algorithm>
#include <set>

namespace korvel {

void MediaIndex::record(const MediaRef& ref) {
  record_all(std::span(&ref, 1));
}

void MediaIndex::record_all(std::span<const MediaRef> refs) {
  std::lock_guard lock(mutex_);
  for (const MediaRef& ref : refs) {
    if (ring_.size() >= kCapacity) ring_.pop_front();
    ring_.push_back(ref);
  }
}

bool MediaIndex::contains(const Uuid& peer, std::int64_t message_id) const {
  std::lock_guard lock(mutex_);
  return std::any_of(ring_.begin(), ring_.end(),
                     [&](const MediaRef& r) { return r.peer == peer && r.message_id == message_id; });
}

void MediaIndex::forget_peer(const Uuid& peer) {
  std::lock_guard lock(mutex_);
  std::erase_if(ring_, [&](const MediaRef& r) { return r.peer == peer; });
}

void MediaIndex::prune(std::span<const User> friends) {
  // Parsed before the lock: the roster may be long and the index is shared with running chat tasks.
  std::set<Uuid> keep;
  for (const User& user : friends) {
    if (auto id = Uuid::parse(user.id)) keep.insert(*id);
  }
  std::lock_guard lock(mutex_);
  std::erase_if(ring_, [&](const MediaRef& r) { return !keep.contains(r.peer); });
}

std::vector<MediaRef> MediaIndex::snapshot() const {
  std::lock_guard lock(mutex_);
  return {ring_.begin(), ring_.end()};
}

}  // namespace korvel
