#pragma once
// The user record and the sign-in exchanges.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error_code.hpp"
#include "core/json/read.hpp"

namespace korvel {

enum class UserStatus : std::uint8_t { online, busy, away };

struct User {
  std::string id;
  std::string nickname;
  std::string display_name;
  std::uint8_t avatar_id = 0;  // 1 to 6 once read from an answer
  UserStatus status = UserStatus::online;
  friend bool operator==(const User&, const User&) = default;
};

struct Login {
  std::string nickname;
  std::string password;
  friend bool operator==(const Login&, const Login&) = default;
};

struct Registration {
  std::string invite;
  std::string nickname;
  std::string display_name;
  std::string password;
  std::uint8_t avatar_id = 0;  // any u8: the server judges it
  friend bool operator==(const Registration&, const Registration&) = default;
};

struct SignedIn {
  std::string token;
  User user;
  friend bool operator==(const SignedIn&, const SignedIn&) = default;
};

struct Profile {
  User user;
  friend bool operator==(const Profile&, const Profile&) = default;
};

struct ApiError {
  std::string error;
  friend bool operator==(const ApiError&, const ApiError&) = default;
};

json::ReadResult read_into(const json::Value& v, User& out);
json::ReadResult read_into(const json::Value& v, Login& out);
json::ReadResult read_into(const json::Value& v, Registration& out);
json::ReadResult read_into(const json::Value& v, SignedIn& out);
json::ReadResult read_into(const json::Value& v, Profile& out);
json::ReadResult read_into(const json::Value& v, ApiError& out);

// Each record is written by the table it is read by, so what is written reads back as the same record.
void write_into(std::string& out, const User& user);
void write_into(std::string& out, const Login& login);
void write_into(std::string& out, const Registration& registration);
void write_into(std::string& out, const SignedIn& signed_in);
void write_into(std::string& out, const Profile& profile);
void write_into(std::string& out, const ApiError& error);

// By name, for the call sites: the bodies sent to the server and the answers given to the page.
void serialize_user(std::string& out, const User& user);
void serialize_login(std::string& out, const Login& login);
void serialize_registration(std::string& out, const Registration& registration);

Expected<SignedIn, std::string> parse_signed_in(std::string_view body);
Expected<Profile, std::string> parse_profile(std::string_view body);
Expected<ApiError, std::string> parse_api_error(std::string_view body);

// The code of a failed answer: its `error` when that is a valid code, else "internal". Never fails.
ErrorCode api_error_code(std::string_view body);

}  // namespace korvel

template <>
struct korvel::json::EnumNames<korvel::UserStatus> {
  static constexpr std::array<std::string_view, 3> names{"online", "busy", "away"};
};
