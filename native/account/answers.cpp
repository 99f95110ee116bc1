/*
 * Checks the status first, so a 204 returns without waiting for a body read.
 */
#include "account/answers.hpp"

namespace korvel {

boost::asio::awaitable<Result<void>> expect_no_content(HttpResponse& response) {
  if (response.status() == http_status::no_content) co_return Result<void>{};
  co_return fail(co_await read_error_code(response, caps::account));
}

}  // namespace korvel
