#pragma once
// The server's users, unused invite codes and live bearer tokens. Plain state, thread-safe, no HTTP: the
// routes that speak for it live in auth_state.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::fake {

struct Account {
  std::string id;  // UUID v4, lowercase hyphenated
  std::string nickname;
  std::string display_name;
  int avatar_id = 1;
  std::string status = "online";
};

// The codes the sign-in page knows, sent back as {"error":code}.
namespace auth_code {
inline constexpr std::string_view invalid_invite = "invalid_invite";
inline constexpr std::string_view nickname_taken = "nickname_taken";
inline constexpr std::string_view invalid_credentials = "invalid_credentials";
inline constexpr std::string_view invalid_nickname = "invalid_nickname";
inline constexpr std::string_view invalid_display_name = "invalid_display_name";
inline constexpr std::string_view invalid_password = "invalid_password";
inline constexpr std::string_view invalid_avatar = "invalid_avatar";
inline constexpr std::string_view invalid_status = "invalid_status";
}  // namespace auth_code

struct NewAccount {
  std::string nickname;
  std::string display_name;
  std::string password;
  std::int64_t avatar_id = 1;
};

// A whole profile as the profile editor sends it.
struct ProfileChange {
  std::string display_name;
  std::string nickname;
  std::int64_t avatar_id = 1;
  std::string status;
};

// 3 to 24 ASCII letters, digits or "_": the nickname rule of registration, profile changes and search.
bool is_valid_nickname(std::string_view nickname);

class Accounts {
 public:
  // Checks the fields in the order the page checks them, then the invite (when `invite` is given), then the
  // nickname's uniqueness. A used invite is spent only by a successful registration.
  Expected<Account, std::string> create(const NewAccount& input, const std::optional<std::string>& invite);
  Expected<Account, std::string> check_password(std::string_view nickname, std::string_view password) const;

  std::string issue_invite();  // 32 lowercase hex digits, valid once
  std::string issue_token(const std::string& user_id);
  void revoke_token(const std::string& token);
  void revoke_tokens_of(const std::string& user_id);
  std::optional<Account> account_of_token(const std::string& token) const;
  std::optional<Account> find(const std::string& user_id) const;
  std::optional<Account> find_by_nickname(std::string_view nickname) const;  // in any case
  bool holds_token(const std::string& user_id) const;                        // signed in somewhere

  // The registration checks plus the status name; a user may keep, or recase, their own nickname.
  Expected<Account, std::string> update_profile(const std::string& user_id, const ProfileChange& change);
  // invalid_credentials when `current` is wrong, invalid_password when `next` is out of limits.
  Expected<void, std::string> change_password(const std::string& user_id, std::string_view current,
                                              std::string_view next);

 private:
  struct Stored {
    Account account;
    std::string salt;
    std::string password_hash;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Stored> users_;             // by id
  std::map<std::string, std::string> by_nickname_;  // lowercased nickname -> id
  std::map<std::string, bool> invites_;             // code -> unused
  std::map<std::string, std::string> tokens_;       // token -> id
};

}  // namespace korvel::fake
