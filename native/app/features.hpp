#pragma once
// Each feature's own state, made once for the process, and the wiring between features: a feature never
// includes another, so whatever one must set off in another is connected here.

#include "account/account_state.hpp"
#include "chat/chat_state.hpp"

namespace korvel::app {

struct Features {
  // Wires the account's peer_forgotten to the chat's purge, and the chat's download folder.
  Features();
  // The wiring holds this object's address.
  Features(const Features&) = delete;
  Features& operator=(const Features&) = delete;

  AccountState account;
  ChatState chat;
};

}  // namespace korvel::app
