/*
 * Converts the account records to and from JSON by means of one table per record type. A table
 * lists the keys, the members they belong to and the treatment of unknown keys, and the same table
 * serves reading and writing. The `read_into` and `write_into` overloads tie each type to its
 * table, which is also how a user nested in another record is handled. The parse and serialize
 * functions are thin entries on top of them.
 */
#include "core/records/account.hpp"

#include "core/records/parse_record.hpp"

namespace korvel {
namespace {

using json::field;
using json::Presence;
using json::ReadResult;
using json::UnknownKeys;
using json::Value;

// Reads the number first and checks the range afterwards: 7 is a fine std::uint8_t but is refused
// as "invalid_avatar", as is 0.
ReadResult read_avatar(const Value& v, std::uint8_t& avatar_id) {
  if (auto r = json::read_into(v, avatar_id); !r) return r;
  if (avatar_id < 1 || avatar_id > 6) return fail(std::string("invalid_avatar"));
  return {};
}

// The field count stands in the template argument and again in the wording, so a new field means
// changing both. `avatar_id` has its own reader for the range check, and `status`, which the
// struct starts as online, is the one field marked as defaulted.
const json::RecordSpec<User, 5> kUser{
    "struct User",
    "struct User with 5 elements",
    UnknownKeys::skip,
    {field<&User::id>("id"), field<&User::nickname>("nickname"), field<&User::display_name>("display_name"),
     field<&User::avatar_id, read_avatar>("avatar_id"), field<&User::status>("status", Presence::defaulted)}};

// Unlike the user table, this one rejects unknown keys.
const json::RecordSpec<Login, 2> kLogin{
    "struct Login",
    "struct Login with 2 elements",
    UnknownKeys::reject,
    {field<&Login::nickname>("nickname"), field<&Login::password>("password")}};

// `avatar_id` is listed without read_avatar, so the limit of 1 to 6 is not applied here: a 9 is
// read as it stands.
const json::RecordSpec<Registration, 5> kRegistration{
    "struct Registration",
    "struct Registration with 5 elements",
    UnknownKeys::reject,
    {field<&Registration::invite>("invite"), field<&Registration::nickname>("nickname"),
     field<&Registration::display_name>("display_name"), field<&Registration::password>("password"),
     field<&Registration::avatar_id>("avatar_id")}};

// `user` is a record of its own and goes through the `User` overloads, which brings the avatar
// check along.
const json::RecordSpec<SignedIn, 2> kSignedIn{
    "struct SignedIn",
    "struct SignedIn with 2 elements",
    UnknownKeys::skip,
    {field<&SignedIn::token>("token"), field<&SignedIn::user>("user")}};

const json::RecordSpec<Profile, 1> kProfile{
    "struct Profile", "struct Profile with 1 element", UnknownKeys::skip, {field<&Profile::user>("user")}};

const json::RecordSpec<ApiError, 1> kApiError{"struct ApiError",
                                              "struct ApiError with 1 element",
                                              UnknownKeys::skip,
                                              {field<&ApiError::error>("error")}};

}  // namespace

// This overload and the ones below live in the namespace of the record types, where
// argument-dependent lookup finds them from the json templates.
ReadResult read_into(const Value& v, User& out) {
  return json::read_record(v, kUser, out);
}
ReadResult read_into(const Value& v, Login& out) {
  return json::read_record(v, kLogin, out);
}
ReadResult read_into(const Value& v, Registration& out) {
  return json::read_record(v, kRegistration, out);
}
ReadResult read_into(const Value& v, SignedIn& out) {
  return json::read_record(v, kSignedIn, out);
}
ReadResult read_into(const Value& v, Profile& out) {
  return json::read_record(v, kProfile, out);
}
ReadResult read_into(const Value& v, ApiError& out) {
  return json::read_record(v, kApiError, out);
}

// Set `avatar_id` before writing: its initial 0 lies outside the range read_avatar accepts when
// the text is read again.
void write_into(std::string& out, const User& user) {
  json::write_record(out, kUser, user);
}
void write_into(std::string& out, const Login& login) {
  json::write_record(out, kLogin, login);
}
void write_into(std::string& out, const Registration& registration) {
  json::write_record(out, kRegistration, registration);
}
void write_into(std::string& out, const SignedIn& signed_in) {
  json::write_record(out, kSignedIn, signed_in);
}
void write_into(std::string& out, const Profile& profile) {
  json::write_record(out, kProfile, profile);
}
void write_into(std::string& out, const ApiError& error) {
  json::write_record(out, kApiError, error);
}

// The unqualified call picks the overload by the record's type, and so the matching table.
void serialize_user(std::string& out, const User& user) {
  write_into(out, user);
}
void serialize_login(std::string& out, const Login& login) {
  write_into(out, login);
}
void serialize_registration(std::string& out, const Registration& registration) {
  write_into(out, registration);
}

// Starts from the raw body text; the result holds either the record or the reason it could not be
// read.
Expected<SignedIn, std::string> parse_signed_in(std::string_view body) {
  return json::parse_record<SignedIn>(body);
}
Expected<Profile, std::string> parse_profile(std::string_view body) {
  return json::parse_record<Profile>(body);
}
Expected<ApiError, std::string> parse_api_error(std::string_view body) {
  return json::parse_record<ApiError>(body);
}

ErrorCode api_error_code(std::string_view body) {
  auto error = parse_api_error(body);
  // The order matters: `error->error` may be looked at only once the parse is known to have
  // succeeded. A body that is not JSON, or lacks the key, ends here as well.
  if (!error || !is_valid_error_code(error->error)) return ErrorCode(errc::internal);
  // The parsed record is local and not used again, so its text can be moved out.
  return ErrorCode(std::move(error->error));
}

}  // namespace korvel
