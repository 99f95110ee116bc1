#include "fake_server/accounts.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

// The limits the registration form enforces, so that a page check that was skipped shows up as a server code.
constexpr std::size_t kNicknameMin = 3, kNicknameMax = 24;
constexpr std::size_t kDisplayNameMax = 32;
constexpr std::size_t kPasswordMin = 6, kPasswordMax = 128;
constexpr std::int64_t kAvatarMin = 1, kAvatarMax = 6;
constexpr std::size_t kInviteBytes = 16;
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kSaltBytes = 16;
constexpr std::string_view kStatusNames[] = {"online", "away", "busy"};

std::size_t code_points(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

bool valid_nickname(std::string_view nickname) {
  if (nickname.size() < kNicknameMin || nickname.size() > kNicknameMax) return false;
  for (char c : nickname) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool valid_display_name(std::string_view name) {
  const auto first = name.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && code_points(name) <= kDisplayNameMax;
}

bool valid_password(std::string_view password) {
  const std::size_t n = code_points(password);
  return n >= kPasswordMin && n <= kPasswordMax;
}

// Even a test server keeps no password in clear: the state may be dumped into a failing test's output or
// kept in a development folder.
std::string hash_password(const std::string& salt, std::string_view password) {
  std::string input = salt;
  input.append(password);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
  return hex_of(std::string_view(reinterpret_cast<const char*>(digest), length));
}

bool valid_status(std::string_view status) {
  for (std::string_view name : kStatusNames) {
    if (status == name) return true;
  }
  return false;
}

bool same_secret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool is_valid_nickname(std::string_view nickname) {
  return valid_nickname(nickname);
}

Expected<Account, std::string> Accounts::create(const NewAccount& input,
                                                const std::optional<std::string>& invite) {
  if (!valid_nickname(input.nickname)) return fail(std::string(auth_code::invalid_nickname));
  if (!valid_display_name(input.display_name)) return fail(std::string(auth_code::invalid_display_name));
  if (!valid_password(input.password)) return fail(std::string(auth_code::invalid_password));
  if (input.avatar_id < kAvatarMin || input.avatar_id > kAvatarMax) {
    return fail(std::string(auth_code::invalid_avatar));
  }
  const std::string invite_key = invite ? to_lower(*invite) : std::string();
  const std::string nickname_key = to_lower(input.nickname);

  Account account;
  {
    std::lock_guard lock(mutex_);
    if (invite) {
      auto it = invites_.find(invite_key);
      if (it == invites_.end() || !it->second) return fail(std::string(auth_code::invalid_invite));
    }
    if (by_nickname_.contains(nickname_key)) return fail(std::string(auth_code::nickname_taken));
    if (invite) invites_[invite_key] = false;

    StoredAccount stored;
    stored.account.id = random_uuid_v4();
    stored.account.nickname = input.nickname;
    stored.account.display_name = input.display_name;
    stored.account.avatar_id = static_cast<int>(input.avatar_id);
    stored.salt = random_hex(kSaltBytes);
    stored.password_hash = hash_password(stored.salt, input.password);
    by_nickname_[nickname_key] = stored.account.id;
    account = stored.account;
    users_.emplace(account.id, std::move(stored));
  }
  changed();
  return account;
}

Expected<Account, std::string> Accounts::check_password(std::string_view nickname,
                                                        std::string_view password) const {
  std::lock_guard lock(mutex_);
  auto id = by_nickname_.find(to_lower(nickname));
  if (id != by_nickname_.end()) {
    const StoredAccount& stored = users_.at(id->second);
    if (same_secret(stored.password_hash, hash_password(stored.salt, password))) return stored.account;
  }
  return fail(std::string(auth_code::invalid_credentials));
}

std::string Accounts::issue_invite() {
  std::string code = random_hex(kInviteBytes);
  {
    std::lock_guard lock(mutex_);
    invites_[code] = true;
  }
  changed();
  return code;
}

std::vector<std::string> Accounts::unused_invites() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> codes;
  for (const auto& [code, unused] : invites_) {
    if (unused) codes.push_back(code);
  }
  return codes;
}

std::string Accounts::issue_token(const std::string& user_id) {
  std::string token = random_hex(kTokenBytes);
  {
    std::lock_guard lock(mutex_);
    tokens_[token] = Token{user_id, now()};
  }
  changed();
  return token;
}

void Accounts::revoke_token(const std::string& token) {
  {
    std::lock_guard lock(mutex_);
    tokens_.erase(token);
  }
  changed();
}

void Accounts::revoke_tokens_of(const std::string& user_id) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(tokens_, [&](const auto& entry) { return entry.second.user_id == user_id; });
  }
  changed();
}

std::optional<Account> Accounts::account_of_token(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  auto user = users_.find(it->second.user_id);
  if (user == users_.end()) return std::nullopt;
  return user->second.account;
}

std::optional<Account> Accounts::authenticate(const std::string& token) {
  std::lock_guard lock(mutex_);
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  auto user = users_.find(it->second.user_id);
  if (user == users_.end()) return std::nullopt;
  it->second.last_request = now();
  return user->second.account;
}

std::optional<Account> Accounts::find(const std::string& user_id) const {
  std::lock_guard lock(mutex_);
  auto it = users_.find(user_id);
  if (it == users_.end()) return std::nullopt;
  return it->second.account;
}

std::optional<Account> Accounts::find_by_nickname(std::string_view nickname) const {
  std::lock_guard lock(mutex_);
  auto id = by_nickname_.find(to_lower(nickname));
  if (id == by_nickname_.end()) return std::nullopt;
  return users_.at(id->second).account;
}

bool Accounts::is_online(const std::string& user_id) const {
  std::lock_guard lock(mutex_);
  const auto since = now() - presence_window_;
  return std::any_of(tokens_.begin(), tokens_.end(), [&](const auto& entry) {
    const Token& token = entry.second;
    return token.user_id == user_id && token.last_request && *token.last_request >= since;
  });
}

void Accounts::set_presence(std::chrono::steady_clock::duration window, Clock clock) {
  std::lock_guard lock(mutex_);
  presence_window_ = window;
  clock_ = std::move(clock);
}

std::chrono::steady_clock::time_point Accounts::now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

Expected<Account, std::string> Accounts::update_profile(const std::string& user_id,
                                                        const ProfileChange& change) {
  if (!valid_nickname(change.nickname)) return fail(std::string(auth_code::invalid_nickname));
  if (!valid_display_name(change.display_name)) return fail(std::string(auth_code::invalid_display_name));
  if (change.avatar_id < kAvatarMin || change.avatar_id > kAvatarMax) {
    return fail(std::string(auth_code::invalid_avatar));
  }
  if (!valid_status(change.status)) return fail(std::string(auth_code::invalid_status));
  const std::string nickname_key = to_lower(change.nickname);

  Account updated;
  {
    std::lock_guard lock(mutex_);
    auto user = users_.find(user_id);
    if (user == users_.end()) return fail(std::string(auth_code::invalid_credentials));
    Account& account = user->second.account;
    auto holder = by_nickname_.find(nickname_key);
    if (holder != by_nickname_.end() && holder->second != user_id) {
      return fail(std::string(auth_code::nickname_taken));
    }
    by_nickname_.erase(to_lower(account.nickname));
    by_nickname_[nickname_key] = user_id;
    account.nickname = change.nickname;
    account.display_name = change.display_name;
    account.avatar_id = static_cast<int>(change.avatar_id);
    account.status = change.status;
    updated = account;
  }
  changed();
  return updated;
}

Expected<void, std::string> Accounts::change_password(const std::string& user_id, std::string_view current,
                                                      std::string_view next) {
  {
    std::lock_guard lock(mutex_);
    auto user = users_.find(user_id);
    if (user == users_.end()) return fail(std::string(auth_code::invalid_credentials));
    StoredAccount& stored = user->second;
    if (!same_secret(stored.password_hash, hash_password(stored.salt, current))) {
      return fail(std::string(auth_code::invalid_credentials));
    }
    if (!valid_password(next)) return fail(std::string(auth_code::invalid_password));
    stored.salt = random_hex(kSaltBytes);
    stored.password_hash = hash_password(stored.salt, next);
  }
  changed();
  return {};
}

AccountsSnapshot Accounts::snapshot() const {
  std::lock_guard lock(mutex_);
  AccountsSnapshot out;
  for (const auto& [id, stored] : users_)
    out.users.push_back(stored);
  out.invites = invites_;
  for (const auto& [token, entry] : tokens_)
    out.tokens.emplace(token, entry.user_id);
  return out;
}

void Accounts::restore(const AccountsSnapshot& snapshot) {
  {
    std::lock_guard lock(mutex_);
    users_.clear();
    by_nickname_.clear();
    for (const auto& stored : snapshot.users) {
      by_nickname_[to_lower(stored.account.nickname)] = stored.account.id;
      users_[stored.account.id] = stored;
    }
    invites_ = snapshot.invites;
    tokens_.clear();
    for (const auto& [token, user_id] : snapshot.tokens)
      tokens_[token] = Token{user_id, std::nullopt};
  }
  changed();
}

void Accounts::on_change(std::function<void()> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void Accounts::changed() const {
  std::function<void()> observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
  }
  if (observer) observer();
}

}  // namespace korvel::fake
