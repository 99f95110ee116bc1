/*
 * Maps the friend list, search results, invites and profile or password changes to and from JSON,
 * again with one table per record for both directions. Data enters in two ways: the parse
 * functions take a body as text, while the functions ending in `_arg` take a value that has
 * already been parsed. Output leaves through the serialize functions, which append to the caller's
 * string by way of the `write_into` overload for the type.
 */
#include "core/records/friends.hpp"

#include "core/records/parse_record.hpp"

namespace korvel {
namespace {

using json::field;
using json::Presence;
using json::ReadResult;
using json::UnknownKeys;
using json::Value;

// `can_invite` and `online_ids` are marked as defaulted, the three other fields are not. When a
// field is added, the count in the template argument and the one in the wording have to change
// together.
const json::RecordSpec<Friends, 5> kFriends{
    "struct Friends",
    "struct Friends with 5 elements",
    UnknownKeys::skip,
    {field<&Friends::friends>("friends"), field<&Friends::incoming>("incoming"),
     field<&Friends::outgoing>("outgoing"), field<&Friends::can_invite>("can_invite", Presence::defaulted),
     field<&Friends::online_ids>("online_ids", Presence::defaulted)}};

const json::RecordSpec<SearchResult, 2> kSearchResult{
    "struct SearchResult",
    "struct SearchResult with 2 elements",
    UnknownKeys::skip,
    {field<&SearchResult::user>("user"), field<&SearchResult::relation>("relation")}};

// The wording is spelled out per table, so a record with a single field says "1 element" in the
// singular.
const json::RecordSpec<RegistrationInvite, 1> kRegistrationInvite{"struct RegistrationInvite",
                                                                  "struct RegistrationInvite with 1 element",
                                                                  UnknownKeys::skip,
                                                                  {field<&RegistrationInvite::code>("code")}};

// The only table in this group that rejects unknown keys. `avatar_id` is listed without a reader
// of its own, so the check for 1 to 6 that a `User` gets on reading is not made by this table.
const json::RecordSpec<ProfileUpdate, 4> kProfileUpdate{
    "struct ProfileUpdate",
    "struct ProfileUpdate with 4 elements",
    UnknownKeys::reject,
    {field<&ProfileUpdate::display_name>("display_name"), field<&ProfileUpdate::nickname>("nickname"),
     field<&ProfileUpdate::avatar_id>("avatar_id"), field<&ProfileUpdate::status>("status")}};

// Unknown keys are skipped here, in contrast to the profile update above, so the two kinds of
// change differ in how they treat a misspelt or extra key.
const json::RecordSpec<PasswordUpdate, 2> kPasswordUpdate{
    "struct PasswordUpdate",
    "struct PasswordUpdate with 2 elements",
    UnknownKeys::skip,
    {field<&PasswordUpdate::current_password>("current_password"),
     field<&PasswordUpdate::new_password>("new_password")}};

const json::RecordSpec<FriendTarget, 1> kFriendTarget{"struct FriendTarget",
                                                      "struct FriendTarget with 1 element",
                                                      UnknownKeys::skip,
                                                      {field<&FriendTarget::user_id>("user_id")}};

}  // namespace

// Each overload in this group only pairs a type with its table. A new record needs its table, this
// overload and the writing one below to work in both directions.
ReadResult read_into(const Value& v, Friends& out) {
  return json::read_record(v, kFriends, out);
}
ReadResult read_into(const Value& v, SearchResult& out) {
  return json::read_record(v, kSearchResult, out);
}
ReadResult read_into(const Value& v, RegistrationInvite& out) {
  return json::read_record(v, kRegistrationInvite, out);
}
ReadResult read_into(const Value& v, ProfileUpdate& out) {
  return json::read_record(v, kProfileUpdate, out);
}
ReadResult read_into(const Value& v, PasswordUpdate& out) {
  return json::read_record(v, kPasswordUpdate, out);
}
ReadResult read_into(const Value& v, FriendTarget& out) {
  return json::read_record(v, kFriendTarget, out);
}

// Uses the table that reading uses, so renaming a key there changes the accepted and the written
// form at once.
void write_into(std::string& out, const Friends& friends) {
  json::write_record(out, kFriends, friends);
}
void write_into(std::string& out, const SearchResult& result) {
  json::write_record(out, kSearchResult, result);
}
void write_into(std::string& out, const RegistrationInvite& invite) {
  json::write_record(out, kRegistrationInvite, invite);
}
void write_into(std::string& out, const ProfileUpdate& update) {
  json::write_record(out, kProfileUpdate, update);
}
void write_into(std::string& out, const PasswordUpdate& update) {
  json::write_record(out, kPasswordUpdate, update);
}
void write_into(std::string& out, const FriendTarget& target) {
  json::write_record(out, kFriendTarget, target);
}

// Appends to `out` without clearing it, like the other serialize functions, so a caller that
// reuses a string must empty it first.
void serialize_friends(std::string& out, const Friends& friends) {
  write_into(out, friends);
}
void serialize_search_result(std::string& out, const SearchResult& result) {
  write_into(out, result);
}
void serialize_profile_update(std::string& out, const ProfileUpdate& update) {
  write_into(out, update);
}
void serialize_password_update(std::string& out, const PasswordUpdate& update) {
  write_into(out, update);
}
void serialize_friend_target(std::string& out, const FriendTarget& target) {
  write_into(out, target);
}

// The type given to parse_record selects the `read_into` overload and with it the table. A failure
// comes back as text in the result.
Expected<Friends, std::string> parse_friends(std::string_view body) {
  return json::parse_record<Friends>(body);
}
Expected<SearchResult, std::string> parse_search_result(std::string_view body) {
  return json::parse_record<SearchResult>(body);
}
Expected<RegistrationInvite, std::string> parse_registration_invite(std::string_view body) {
  return json::parse_record<RegistrationInvite>(body);
}

// Takes a parsed value, so only the shape of the record is checked here, under the strict table
// that refuses unknown keys.
Expected<ProfileUpdate, std::string> profile_update_arg(const Value& v) {
  return json::read_as<ProfileUpdate>(v);
}
// `FriendAction` has no table among those above; read_as is given the type and reads it by the
// rules that belong to it.
Expected<FriendAction, std::string> friend_action_arg(const Value& v) {
  return json::read_as<FriendAction>(v);
}

}  // namespace korvel
