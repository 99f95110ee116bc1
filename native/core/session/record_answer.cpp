/*
 * Ties the generic one-record reader to the profile parser and the account size cap.
 */
#include "core/session/record_answer.hpp"

namespace korvel {

boost::asio::awaitable<Result<Profile>> read_profile(HttpResponse& response) {
  return read_record_answer<Profile>(response, caps::account, parse_profile);
}

}  // namespace korvel
