/*
 * Runs the credential store's blocking calls on a strand over the blocking pool while the calling
 * coroutines wait with a limit. The jobs built by persist and load capture the store by shared_ptr
 * and never touch the TokenJobs object, so a late job can outlive it. An empty outcome means the
 * wait got no result; a store's own failure comes back inside the outcome.
 */
#include "core/credentials/token_jobs.hpp"

#include <boost/asio/strand.hpp>
#include <utility>

#include "core/runtime/wait_at_most.hpp"

namespace korvel {

Result<void> save_token_blocking(std::shared_ptr<CredentialStore> store, std::optional<std::string> token) {
  try {
    if (!store || !store->save(token)) return fail_code(errc::internal);
  } catch (...) {
    return fail_code(errc::internal);
  }
  return {};
}

Result<std::optional<std::string>> load_token_blocking(std::shared_ptr<CredentialStore> store) {
  try {
    if (!store) return fail_code(errc::internal);
    auto token = store->load();
    if (!token) return fail_code(errc::internal);
    return std::move(*token);
  } catch (...) {
    return fail_code(errc::internal);
  }
}

TokenJobs::TokenJobs(asio::any_io_executor blocking_pool, std::shared_ptr<CredentialStore> store,
                     std::chrono::milliseconds limit)
    : queue_(asio::make_strand(std::move(blocking_pool))), store_(std::move(store)), limit_(limit) {}

asio::awaitable<Result<void>> TokenJobs::persist(std::optional<std::string> token) {
  // What a step the caller gave up on may still do is set out in the header.
  auto job = [store = store_, token = std::move(token)](JobTicket<Result<void>>& ticket) {
    if (token && ticket.abandoned()) return;
    Result<void> saved = save_token_blocking(store, token);
    const bool taken = ticket.deliver(saved);
    // Clearing inside the same job keeps later steps from slipping in between: if storing A
    // finishes late, A is cleared before a queued store of B begins, and B stays.
    if (!taken && token && saved) (void)save_token_blocking(store, std::nullopt);
  };
  auto outcome = co_await wait_at_most<Result<void>>(queue_, limit_, std::move(job));
  if (!outcome) co_return fail_code(errc::internal);
  co_return std::move(*outcome);
}

asio::awaitable<Result<std::optional<std::string>>> TokenJobs::load() {
  using Loaded = Result<std::optional<std::string>>;
  auto job = [store = store_](JobTicket<Loaded>& ticket) {
    if (ticket.abandoned()) return;
    (void)ticket.deliver(load_token_blocking(store));
  };
  auto outcome = co_await wait_at_most<Loaded>(queue_, limit_, std::move(job));
  // No result in time becomes a success without a token, whereas a failing store still yields
  // "internal" through the outcome.
  if (!outcome) co_return std::optional<std::string>();
  co_return std::move(*outcome);
}

}  // namespace korvel
