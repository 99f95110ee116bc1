#include "core/session/keepalive.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/session/api_client.hpp"

namespace korvel {

KeepaliveTiming real_keepalive_timing() {
  return {[](std::chrono::seconds d) -> boost::asio::awaitable<void> {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, d);
    co_await timer.async_wait(boost::asio::use_awaitable);
  }};
}

namespace {

// The token to check now, or none when this iteration has nothing to do.
std::optional<std::string> due_token(Session& session) {
  auto state = session.try_lock_state();
  if (!state) return std::nullopt;  // a sign-in or restore holds it: skip, never wait
  if (!**state || !(**state)->last_check) return std::nullopt;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(session.now() - *(**state)->last_check);
  if (elapsed < kKeepaliveInterval) return std::nullopt;
  return (**state)->token;
}

}  // namespace

boost::asio::awaitable<void> keepalive_loop(Session& session, HostWindow& window, KeepaliveTiming timing) {
  for (;;) {
    co_await timing.sleep(kKeepaliveInterval);
    if (!window.main_exists()) co_return;
    auto token = due_token(session);
    if (!token) continue;

    HttpRequest request = api_request(session, "HEAD", "/auth/me");
    set_bearer(request, *token);
    auto response = co_await session.http().send(std::move(request));
    if (!response || response->status() != http_status::unauthorized) continue;

    auto state = co_await session.lock_state();
    if (*state && (*state)->token == *token) {
      (*state)->last_check.reset();
      (*state)->identity.reset();
    }
  }
}

}  // namespace korvel
