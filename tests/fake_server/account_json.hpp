#pragma once
// The JSON forms of a user as the chat server writes them.

#include <string>

#include "fake_server/accounts.hpp"

namespace korvel::fake {

std::string user_json(
    const Account& account);  // {"id":…,"nickname":…,"display_name":…,"avatar_id":…,"status":…}

}  // namespace korvel::fake
