/*
 * Posts a JSON value with the session's authorization and returns the answer as JSON text, or the
 * error of the step that failed.
 */
#include "rooms/post_room_json.hpp"

#include <string>

#include "core/json/write.hpp"
#include "core/session/api_client.hpp"

namespace korvel {

boost::asio::awaitable<Result<std::string>> post_room_json(Session& session, std::string_view path,
                                                           json::Value value) {
  // Must come before `to_text`, which writes the value as it then stands.
  json::canonicalize(value);
  HttpRequest request = api_request(session, "POST", "/" + std::string(path), json::to_text(value));
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  co_return co_await read_json_text(*response, caps::rooms);
}

}  // namespace korvel
