#pragma once
// The friends roster, friend search and actions, invites, and the profile and password changes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/account.hpp"

namespace korvel {

struct Friends {
  std::vector<User> friends;
  std::vector<User> incoming;  // requests others sent to this user
  std::vector<User> outgoing;  // requests this user sent
  bool can_invite = false;
  std::vector<std::string> online_ids;
  friend bool operator==(const Friends&, const Friends&) = default;
};

enum class Relation : std::uint8_t { self, none, incoming, outgoing, friend_ };

struct SearchResult {
  User user;
  Relation relation = Relation::none;
  friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

struct RegistrationInvite {
  std::string code;
  friend bool operator==(const RegistrationInvite&, const RegistrationInvite&) = default;
};

struct ProfileUpdate {
  std::string display_name;
  std::string nickname;
  std::int16_t avatar_id = 0;  // not range-checked: the server judges it
  std::string status;          // any text, likewise
  friend bool operator==(const ProfileUpdate&, const ProfileUpdate&) = default;
};

struct PasswordUpdate {
  std::string current_password;
  std::string new_password;
  friend bool operator==(const PasswordUpdate&, const PasswordUpdate&) = default;
};

enum class FriendAction : std::uint8_t { request, accept, decline, cancel, remove };

// The body of every friend action: the action itself travels in the path.
struct FriendTarget {
  std::string user_id;
  friend bool operator==(const FriendTarget&, const FriendTarget&) = default;
};

json::ReadResult read_into(const json::Value& v, Friends& out);
json::ReadResult read_into(const json::Value& v, SearchResult& out);
json::ReadResult read_into(const json::Value& v, RegistrationInvite& out);
json::ReadResult read_into(const json::Value& v, ProfileUpdate& out);
json::ReadResult read_into(const json::Value& v, PasswordUpdate& out);
json::ReadResult read_into(const json::Value& v, FriendTarget& out);

void write_into(std::string& out, const Friends& friends);
void write_into(std::string& out, const SearchResult& result);
void write_into(std::string& out, const RegistrationInvite& invite);
void write_into(std::string& out, const ProfileUpdate& update);
void write_into(std::string& out, const PasswordUpdate& update);
void write_into(std::string& out, const FriendTarget& target);

// By name, for the call sites: the bodies sent to the server and the answers given to the page.
void serialize_friends(std::string& out, const Friends& friends);
void serialize_search_result(std::string& out, const SearchResult& result);
void serialize_profile_update(std::string& out, const ProfileUpdate& update);
void serialize_password_update(std::string& out, const PasswordUpdate& update);
void serialize_friend_target(std::string& out, const FriendTarget& target);

Expected<Friends, std::string> parse_friends(std::string_view body);
Expected<SearchResult, std::string> parse_search_result(std::string_view body);
Expected<RegistrationInvite, std::string> parse_registration_invite(std::string_view body);

Expected<ProfileUpdate, std::string> profile_update_arg(const json::Value& v);
Expected<FriendAction, std::string> friend_action_arg(const json::Value& v);

}  // namespace korvel

template <>
struct korvel::json::EnumNames<korvel::Relation> {
  static constexpr std::array<std::string_view, 5> names{"self", "none", "incoming", "outgoing", "friend"};
};
template <>
struct korvel::json::EnumNames<korvel::FriendAction> {
  static constexpr std::array<std::string_view, 5> names{"request", "accept", "decline", "cancel", "remove"};
};
