/*
 * Collects a response body piece by piece and gives up as soon as it would pass the cap.
 */
#include "core/http/read_body.hpp"

namespace korvel {

asio::awaitable<Result<std::string>> read_body_limited(HttpResponse& response, std::size_t cap) {
  std::string body;
  for (;;) {
    auto chunk = co_await response.next_chunk();
    if (!chunk) co_return fail_code(errc::offline);
    if (!chunk->has_value()) co_return body;
    const std::string& piece = **chunk;
    // The body held never exceeds cap, so the subtraction cannot wrap: with cap 10 and 8 held, 2
    // more pass and 3 fail.
    if (piece.size() > cap - body.size()) {
      response.abort();
      co_return fail_code(errc::internal);
    }
    body += piece;
  }
}

bool declares_more_than(const HttpResponse& response, std::size_t cap) {
  auto declared = response.content_length();
  return declared && *declared > cap;
}

}  // namespace korvel
