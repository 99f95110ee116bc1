/*
 * Pairs the one-record reader with the sign-in and profile parsers, both under the account cap.
 * The awaitable is handed on unstarted, so `response` must outlive it.
 */
#include "core/signin/readers.hpp"

#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"

namespace korvel {

boost::asio::awaitable<Result<SignedIn>> read_signed_in(HttpResponse& response) {
  return read_record_answer<SignedIn>(response, caps::account, parse_signed_in);
}

boost::asio::awaitable<Result<Profile>> read_profile(HttpResponse& response) {
  return read_record_answer<Profile>(response, caps::account, parse_profile);
}

}  // namespace korvel
