#pragma once
// The photo messages the chat server has listed to this sign-in. Only these photos may be served from or
// written to the disk cache, so a photo of someone who is no longer a friend, or of another account, is never
// handed out from disk.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "core/json/uuid.hpp"
#include "core/records/account.hpp"

namespace korvel {

struct MediaRef {
  Uuid peer;                // whose conversation holds the message
  std::int64_t message_id;  // 1 and up
  friend bool operator==(const MediaRef&, const MediaRef&) = default;
};

// A bounded ring, oldest entry first. Entries are not unique: a message listed twice takes two slots, which
// keeps appends cheap and changes no answer. The mutex is held only for one walk and never across a wait;
// whoever also needs the session lock takes that one first.
class MediaIndex {
 public:
  static constexpr std::size_t kCapacity = 4096;

  MediaIndex() = default;
  MediaIndex(const MediaIndex&) = delete;
  MediaIndex& operator=(const MediaIndex&) = delete;

  // Appends at the back; a full ring drops its front entry first.
  void record(const MediaRef& ref);
  // The same for each in turn under one hold of the lock, so that a purge sees all of one answer or none.
  void record_all(std::span<const MediaRef> refs);
  bool contains(const Uuid& peer, std::int64_t message_id) const;
  // Removes every entry of `peer`; the others keep their order.
  void forget_peer(const Uuid& peer);
  // Keeps only the entries whose peer is one of `friends`; a friend whose id is no UUID counts as none.
  void prune(std::span<const User> friends);

  std::vector<MediaRef> snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::deque<MediaRef> ring_;
};

}  // namespace korvel
