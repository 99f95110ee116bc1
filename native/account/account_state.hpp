#pragma once
// What the account feature keeps for the life of the process, made and wired by the application.

#include <boost/asio/awaitable.hpp>
#include <functional>

#include "core/json/uuid.hpp"
#include "core/session/identity.hpp"
#include "core/session/session.hpp"

namespace korvel {

struct AccountState {
  // Run once a friend's removal has been accepted and that peer's media index entries are gone, with the
  // identity the removal was sent under: what other features keep of the peer goes here (the application
  // points it at the chat's purge), so that this feature names none of them. Empty: nothing more is
  // forgotten.
  std::function<boost::asio::awaitable<void>(Session&, Identity&, const Uuid&)> peer_forgotten;
};

}  // namespace korvel
