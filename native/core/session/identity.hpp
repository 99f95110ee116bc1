#pragma once
// Who is signed in, as one object per sign-in: two sign-ins of the same account give two identities, so an
// exchange that captured one notices a sign-out or a new sign-in that happened while it waited.

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/json/uuid.hpp"
#include "core/session/media_index.hpp"

namespace korvel {

struct Identity {
  explicit Identity(Uuid id) : account_id(id) {}
  Uuid account_id;
  // Dies with the identity, so every sign-in starts with an empty one.
  MediaIndex media_index;
};

using IdentityRef = std::shared_ptr<Identity>;

// A new identity for the user's id, or none when the id is no UUID.
inline IdentityRef make_identity(std::string_view user_id) {
  auto id = Uuid::parse(user_id);
  if (!id) return nullptr;
  return std::make_shared<Identity>(*id);
}

// The media index operations by the names the features use. Callers that hold the session lock may call
// them; the index lock is always the inner one.
inline bool media_index_contains(const Identity& identity, const Uuid& peer, std::int64_t message_id) {
  return identity.media_index.contains(peer, message_id);
}
inline void forget_peer_media(Identity& identity, const Uuid& peer) {
  identity.media_index.forget_peer(peer);
}
inline void prune_media_index(Identity& identity, std::span<const User> friends) {
  identity.media_index.prune(friends);
}

}  // namespace korvel
