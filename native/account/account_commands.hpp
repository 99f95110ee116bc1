#pragma once
// The host commands of the account and friends feature, for the shell's command table.

#include <vector>

#include "account/account_state.hpp"
#include "core/dispatch/command.hpp"

namespace korvel {

// get_profile, update_profile, change_password, get_friends, search_friend, friend_action and
// issue_registration_invite; those that keep state use `state`, which must outlive every call.
std::vector<CommandEntry> account_commands(AccountState& state);

}  // namespace korvel
