#include "core/records/account.hpp"

#include "core/json/write.hpp"
#include "core/records/parse_record.hpp"

namespace korvel {
namespace {

using json::field;
using json::Presence;
using json::ReadResult;
using json::UnknownKeys;
using json::Value;

ReadResult read_avatar(const Value& v, User& user) {
  if (auto r = json::read_into(v, user.avatar_id); !r) return r;
  if (user.avatar_id < 1 || user.avatar_id > 6) return fail(std::string("invalid_avatar"));
  return {};
}

const json::RecordSpec<User, 5> kUser{
    "struct User",
    "struct User with 5 elements",
    UnknownKeys::skip,
    {field<&User::id>("id"), field<&User::nickname>("nickname"), field<&User::display_name>("display_name"),
     json::Field<User>{"avatar_id", Presence::required, read_avatar},
     field<&User::status>("status", Presence::defaulted)}};

const json::RecordSpec<Login, 2> kLogin{
    "struct Login",
    "struct Login with 2 elements",
    UnknownKeys::reject,
    {field<&Login::nickname>("nickname"), field<&Login::password>("password")}};

const json::RecordSpec<Registration, 5> kRegistration{
    "struct Registration",
    "struct Registration with 5 elements",
    UnknownKeys::reject,
    {field<&Registration::invite>("invite"), field<&Registration::nickname>("nickname"),
     field<&Registration::display_name>("display_name"), field<&Registration::password>("password"),
     field<&Registration::avatar_id>("avatar_id")}};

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

void serialize_user(std::string& out, const User& user) {
  json::ObjectWriter w(out);
  json::write_string(w.key("id"), user.id);
  json::write_string(w.key("nickname"), user.nickname);
  json::write_string(w.key("display_name"), user.display_name);
  json::write_integer(w.key("avatar_id"), user.avatar_id);
  json::write_string(w.key("status"), json::enum_name(user.status));
}

void serialize_login(std::string& out, const Login& login) {
  json::ObjectWriter w(out);
  json::write_string(w.key("nickname"), login.nickname);
  json::write_string(w.key("password"), login.password);
}

void serialize_registration(std::string& out, const Registration& r) {
  json::ObjectWriter w(out);
  json::write_string(w.key("invite"), r.invite);
  json::write_string(w.key("nickname"), r.nickname);
  json::write_string(w.key("display_name"), r.display_name);
  json::write_string(w.key("password"), r.password);
  json::write_integer(w.key("avatar_id"), r.avatar_id);
}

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
  if (!error || !is_valid_error_code(error->error)) return ErrorCode(errc::internal);
  return ErrorCode(std::move(error->error));
}

}  // namespace korvel
