/*
 * Lists the account and friends commands as entries for the shell's table, each built from its
 * command type.
 */
#include "account/account_commands.hpp"

#include "account/friends_commands.hpp"
#include "account/profile_commands.hpp"

namespace korvel {

std::vector<CommandEntry> account_commands(AccountState& state) {
  // Only the friend action entry is given `state`.
  return {
      command_entry<GetProfileCommand>(),
      command_entry<UpdateProfileCommand>(),
      command_entry<ChangePasswordCommand>(),
      command_entry<GetFriendsCommand>(),
      command_entry<SearchFriendCommand>(),
      command_entry<FriendActionCommand>(state),
      command_entry<IssueRegistrationInviteCommand>(),
  };
}

}  // namespace korvel
