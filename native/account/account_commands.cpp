#include "account/account_commands.hpp"

#include "account/friends_commands.hpp"
#include "account/profile_commands.hpp"

namespace korvel {
namespace {

constexpr CommandEntry kAccountCommands[] = {
    command_entry<GetProfileCommand>(),
    command_entry<UpdateProfileCommand>(),
    command_entry<ChangePasswordCommand>(),
    command_entry<GetFriendsCommand>(),
    command_entry<SearchFriendCommand>(),
    command_entry<FriendActionCommand>(),
    command_entry<IssueRegistrationInviteCommand>(),
};

}  // namespace

std::span<const CommandEntry> account_commands() {
  return kAccountCommands;
}

}  // namespace korvel
