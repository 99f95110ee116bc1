#pragma once
// The host commands of the account and friends feature, for the shell's command table.

#include <span>

#include "core/dispatch/command.hpp"

namespace korvel {

// get_profile, update_profile, change_password, get_friends, search_friend, friend_action and
// issue_registration_invite.
std::span<const CommandEntry> account_commands();

}  // namespace korvel
