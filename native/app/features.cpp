#include "app/features.hpp"

#include "chat/purge_peer_media.hpp"

namespace korvel::app {

Features::Features() {
  // A removed friend's media goes as a chat that the server no longer shows does.
  account.peer_forgotten = [this](Session& session, Identity& identity, const Uuid& peer) {
    return purge_peer_media(chat, session, identity, peer);
  };
}

}  // namespace korvel::app
