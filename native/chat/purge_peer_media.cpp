#include "chat/purge_peer_media.hpp"

#include "chat/photo_cache_jobs.hpp"
#include "chat/photo_key.hpp"

namespace korvel {

boost::asio::awaitable<void> purge_peer_media(ChatState& state, Session& session, Identity& identity,
                                              const Uuid& peer) {
  // The index first: a photo request racing the purge then finds no entry, and a store already on the way
  // is refused under the cache's lock, so no file of this chat is written back after the deletion below.
  forget_peer_media(identity, peer);
  if (!state.photo_cache) co_return;
  co_await purge_photos(session.runtime(), state.photo_cache,
                        photo_key_prefix(session.base_url(), identity.account_id, peer));
}

}  // namespace korvel
