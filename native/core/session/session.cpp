/*
 * Builds the session from its settings and hands out its signed-in state. `create` gathers the
 * parts that can fail or need a default before the constructor runs, and from then on the state is
 * reached through `Locked`, which pairs the held mutex with a pointer to it.
 */
#include "core/session/session.hpp"

#include "core/credentials/open_credential_store.hpp"

namespace korvel {

std::string api_origin_of(std::string_view base_url) {
  const auto scheme_end = base_url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(base_url);
  const auto path_start = base_url.find('/', scheme_end + 3);
  return std::string(base_url.substr(0, path_start));
}

Session::Session(Runtime& runtime, Settings settings, std::shared_ptr<HttpClient> http, std::string origin)
    : runtime_(runtime),
      base_url_(std::move(settings.base_url)),
      api_origin_(std::move(origin)),
      http_(std::move(http)),
      credentials_(runtime.blocking(), std::move(settings.credentials), settings.credential_step_limit),
      clock_(std::move(settings.clock)) {}

Expected<std::unique_ptr<Session>, std::string> Session::create(Runtime& runtime, Settings settings) {
  auto http = HttpClient::create(runtime.commands(), settings.http);
  if (!http) return fail(std::move(http).error());
  // Taken before `settings` is moved into the constructor; the default store needs it as well.
  std::string origin = api_origin_of(settings.base_url);
  if (!settings.credentials) {
    settings.credentials =
        open_credential_store(settings.local_data_dir, settings.application_identifier, origin);
  }
  // The constructor is private, so `std::make_unique` could not call it.
  return std::unique_ptr<Session>(
      new Session(runtime, std::move(settings), std::move(*http), std::move(origin)));
}

boost::asio::awaitable<Session::Locked> Session::lock_state() {
  AsyncLock lock = co_await state_mutex_.lock();
  co_return Locked(std::move(lock), state_);
}

// Never waits: nullopt means the lock is held elsewhere, not that nobody is signed in.
std::optional<Session::Locked> Session::try_lock_state() {
  auto lock = state_mutex_.try_lock();
  if (!lock) return std::nullopt;
  return Locked(std::move(*lock), state_);
}

}  // namespace korvel
