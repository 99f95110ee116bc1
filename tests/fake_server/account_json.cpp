#include "fake_server/account_json.hpp"

#include <nlohmann/json.hpp>

namespace korvel::fake {

std::string user_json(const Account& account) {
  // ordered_json keeps the keys in the order a reader of the wire would expect to see them.
  nlohmann::ordered_json user;
  user["id"] = account.id;
  user["nickname"] = account.nickname;
  user["display_name"] = account.display_name;
  user["avatar_id"] = account.avatar_id;
  user["status"] = account.status;
  return user.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korvel::fake
