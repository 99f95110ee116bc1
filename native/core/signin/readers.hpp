#pragma once
// Answer readers shared by the sign-in and profile commands.

#include <boost/asio/awaitable.hpp>

#include "core/base/error_code.hpp"
#include "core/http/http_client.hpp"
#include "core/records/account.hpp"

namespace korvel {

boost::asio::awaitable<Result<SignedIn>> read_signed_in(HttpResponse& response);
boost::asio::awaitable<Result<Profile>> read_profile(HttpResponse& response);

}  // namespace korvel
