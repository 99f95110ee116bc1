#pragma once
// What this sign-in forgets of a chat that the server no longer shows it.

#include <boost/asio/awaitable.hpp>

#include "core/json/uuid.hpp"
#include "core/session/identity.hpp"
#include "core/session/session.hpp"

namespace korvel {

// Removes the peer's media index entries, so that none of the peer's photos is served from disk any more.
// Never fails. It is a task, and takes the session, because deleting the peer's cached photos (on the
// blocking pool, under a key built from the base URL) belongs to this same step.
boost::asio::awaitable<void> purge_peer_media(Session& session, Identity& identity, const Uuid& peer);

}  // namespace korvel
