#pragma once
// What this sign-in forgets of a chat that the server no longer shows it.

#include <boost/asio/awaitable.hpp>

#include "chat/chat_state.hpp"
#include "core/json/uuid.hpp"
#include "core/session/identity.hpp"
#include "core/session/session.hpp"

namespace korvel {

// Removes the peer's media index entries, so that none of the peer's photos is served from disk any more,
// then deletes the peer's cached photos and waits until they are gone. Never fails: a cache that cannot
// delete is forgotten like every other cache failure. Also what a friend's removal runs.
boost::asio::awaitable<void> purge_peer_media(ChatState& state, Session& session, Identity& identity,
                                              const Uuid& peer);

}  // namespace korvel
