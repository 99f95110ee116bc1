/*
 * Looks up request headers and builds the plain kinds of Response that handlers return; the
 * misbehaviour fields keep their defaults.
 */
#include "fake_server/message.hpp"

#include <nlohmann/json.hpp>

#include "fake_server/text.hpp"

namespace korvel::fake {

std::string Request::header(std::string_view name) const {
  const std::string wanted = to_lower(name);
  // Stored names are already lowercase, so lowering the wanted name is enough for a match in any
  // case; the first match wins.
  for (const auto& [key, value] : headers) {
    if (key == wanted) return value;
  }
  return {};
}

Response Response::json(int status, std::string body) {
  Response r;
  r.status = status;
  r.headers.emplace_back("Content-Type", "application/json");
  r.body = std::move(body);
  return r;
}

Response Response::error(int status, std::string code) {
  // Invalid UTF-8 in the code is replaced, where a default dump would throw.
  return json(status, nlohmann::json{{"error", std::move(code)}}.dump(
                          -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Response Response::redirect(int status, std::string location) {
  Response r;
  r.status = status;
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

Response Response::empty(int status) {
  Response r;
  r.status = status;
  return r;
}

}  // namespace korvel::fake
