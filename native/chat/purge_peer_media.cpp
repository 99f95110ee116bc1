#include "chat/purge_peer_media.hpp"

namespace korvel {

boost::asio::awaitable<void> purge_peer_media(Session& /*session*/, Identity& identity, const Uuid& peer) {
  forget_peer_media(identity, peer);
  // The photo cache's deletion of this peer's files joins here, after the index no longer lists them: a
  // photo request racing the purge then finds no entry and never writes a file back.
  co_return;
}

}  // namespace korvel
