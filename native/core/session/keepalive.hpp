#pragma once
// Asks the server every 15 s whether a confirmed token is still valid. A refusal withdraws the confirmation
// (last check and identity) but keeps the token and the stored credential.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>

#include "core/dispatch/host_window.hpp"
#include "core/session/session.hpp"

namespace korvel {

inline constexpr std::chrono::seconds kKeepaliveInterval{15};

struct KeepaliveTiming {
  // Suspends the task for the interval; tests hand in a step they control.
  std::function<boost::asio::awaitable<void>(std::chrono::seconds)> sleep;
};

KeepaliveTiming real_keepalive_timing();

// Runs until, after a sleep, the window "main" is gone. Every failure is silent.
boost::asio::awaitable<void> keepalive_loop(Session& session, HostWindow& window, KeepaliveTiming timing);

}  // namespace korvel
