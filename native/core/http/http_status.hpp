#pragma once
// The statuses the commands tell apart, by name: which answers count as success, and the refusal that ends
// a session.

namespace korvel::http_status {

inline constexpr int created = 201;
inline constexpr int no_content = 204;
inline constexpr int unauthorized = 401;

// Any 2xx. A request whose one success is a particular status names that status instead.
constexpr bool is_success(int status) {
  return status >= 200 && status <= 299;
}

}  // namespace korvel::http_status
