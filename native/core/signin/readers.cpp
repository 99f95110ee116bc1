#include "core/signin/readers.hpp"

#include "core/session/api_client.hpp"

namespace korvel {
namespace {

template <class R, class Parse>
boost::asio::awaitable<Result<R>> read_record_answer(HttpResponse& response, Parse parse) {
  auto body = co_await read_body_limited(response, caps::account);
  if (!body) co_return fail(std::move(body).error());
  if (!is_success(response.status())) co_return fail(api_error_code(*body));
  auto record = parse(*body);
  if (!record) co_return fail_code(errc::internal);
  co_return std::move(*record);
}

}  // namespace

boost::asio::awaitable<Result<SignedIn>> read_signed_in(HttpResponse& response) {
  return read_record_answer<SignedIn>(response, parse_signed_in);
}

boost::asio::awaitable<Result<Profile>> read_profile(HttpResponse& response) {
  return read_record_answer<Profile>(response, parse_profile);
}

}  // namespace korvel
