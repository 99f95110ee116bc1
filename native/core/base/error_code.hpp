#pragma once
// The short lowercase codes that every failing command answers with.

#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel {

// A command's failure value: a server code that passed `is_valid_error_code`, or one of ours below.
class ErrorCode {
 public:
  ErrorCode() = default;
  explicit ErrorCode(std::string text) : text_(std::move(text)) {}
  explicit ErrorCode(std::string_view text) : text_(text) {}
  explicit ErrorCode(const char* text) : text_(text) {}

  const std::string& text() const { return text_; }
  friend bool operator==(const ErrorCode&, const ErrorCode&) = default;
  friend bool operator==(const ErrorCode& code, std::string_view text) { return code.text_ == text; }

 private:
  std::string text_;
};

template <class T>
using Result = Expected<T, ErrorCode>;

namespace errc {
inline constexpr std::string_view unauthorized = "unauthorized";
inline constexpr std::string_view offline = "offline";
inline constexpr std::string_view internal = "internal";
inline constexpr std::string_view chat_unavailable = "chat_unavailable";
inline constexpr std::string_view invalid_media = "invalid_media";
inline constexpr std::string_view rate_limited = "rate_limited";
inline constexpr std::string_view save_failed = "save_failed";
inline constexpr std::string_view busy = "busy";
inline constexpr std::string_view check_failed = "check_failed";
inline constexpr std::string_view check_again = "check_again";
inline constexpr std::string_view download_failed = "download_failed";
inline constexpr std::string_view signature = "signature";
inline constexpr std::string_view install_failed = "install_failed";
}  // namespace errc

// Shorthand for `return fail_code(errc::offline);` in functions returning Result<T>.
inline Unexpected<ErrorCode> fail_code(std::string_view code) {
  return {ErrorCode(code)};
}

// A server code is passed on only when it is 1 to 64 characters of digits, "_" and a to z.
bool is_valid_error_code(std::string_view text);

}  // namespace korvel
