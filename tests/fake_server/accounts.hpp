#pragma once
// The server's users, invite codes and live bearer tokens, and who is online. Plain state, thread-safe, no
// HTTP: the routes that speak for it live in auth_state.
//
// Presence: a user is online while requests with one of their live tokens keep arriving, as a real server
// judges it from the client's keepalive (a HEAD of /auth/me every 15 s) and polls: a token counts as present
// for the presence window after its last request, and not at all once it is signed out or revoked.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Everything that outlives a run of the server (presence does not): what a state file holds.
struct StoredAccount {
  Account account;
  std::string salt;           // hex
  std::string password_hash;  // hex SHA-256 of salt and password
};
struct AccountsSnapshot {
  std::vector<StoredAccount> users;           // by id
  std::map<std::string, bool> invites;        // code -> unused
  std::map<std::string, std::string> tokens;  // token -> user id
};

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Two keepalives and a little more: a client that is still running never drops out between two of them.
inline constexpr std::chrono::seconds kPresenceWindow{40};

class Accounts {
 public:
  // Checks the fields in the order the page checks them, then the invite (when `invite` is given), then the
  // nickname's uniqueness. A used invite is spent only by a successful registration.
  Expected<Account, std::string> create(const NewAccount& input, const std::optional<std::string>& invite);
  Expected<Account, std::string> check_password(std::string_view nickname, std::string_view password) const;

  std::string issue_invite();                           // 32 lowercase hex digits, valid once
  std::vector<std::string> unused_invites() const;      // in code order
  std::string issue_token(const std::string& user_id);  // present from now on, as after a sign-in
  void revoke_token(const std::string& token);
  void revoke_tokens_of(const std::string& user_id);
  std::optional<Account> account_of_token(const std::string& token) const;
  // The same, for a request that carries the token: it counts as a sign of life of that session.
  std::optional<Account> authenticate(const std::string& token);
  std::optional<Account> find(const std::string& user_id) const;
  std::optional<Account> find_by_nickname(std::string_view nickname) const;  // in any case
  // Whether a live token of the user has been used within the presence window.
  bool is_online(const std::string& user_id) const;
  void set_presence(std::chrono::steady_clock::duration window, Clock clock = {});  // none: the steady clock

  // The registration checks plus the status name; a user may keep, or recase, their own nickname.
  Expected<Account, std::string> update_profile(const std::string& user_id, const ProfileChange& change);
  // invalid_credentials when `current` is wrong, invalid_password when `next` is out of limits.
  Expected<void, std::string> change_password(const std::string& user_id, std::string_view current,
                                              std::string_view next);

  // For a state file: the whole kept state, and replacing it with one read back (every token starts absent).
  AccountsSnapshot snapshot() const;
  void restore(const AccountsSnapshot& snapshot);
  // Called after every change of the kept state, outside the lock; presence changes are not reported.
  void on_change(std::function<void()> observer);

 private:
  struct Token {
    std::string user_id;
    std::optional<std::chrono::steady_clock::time_point> last_request;
  };
  void changed() const;
  std::chrono::steady_clock::time_point now() const;  // under the lock

  mutable std::mutex mutex_;
  std::map<std::string, StoredAccount> users_;      // by id
  std::map<std::string, std::string> by_nickname_;  // lowercased nickname -> id
  std::map<std::string, bool> invites_;             // code -> unused
  std::map<std::string, Token> tokens_;
  std::chrono::steady_clock::duration presence_window_ = kPresenceWindow;
  Clock clock_;
  std::function<void()> observer_;
};

}  // namespace korvel::fake
