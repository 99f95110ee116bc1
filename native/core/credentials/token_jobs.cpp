#include "core/credentials/token_jobs.hpp"

#include <utility>

#include "core/runtime/runtime.hpp"

namespace korvel {

Result<void> save_token_blocking(std::shared_ptr<CredentialStore> store, std::optional<std::string> token) {
  if (!store || !store->save(token)) return fail_code(errc::internal);
  return {};
}

Result<std::optional<std::string>> load_token_blocking(std::shared_ptr<CredentialStore> store) {
  if (!store) return fail_code(errc::internal);
  auto token = store->load();
  if (!token) return fail_code(errc::internal);
  return std::move(*token);
}

namespace {

// A job that could not run to its end (its pool shut down under it, the wait cancelled) is a failed step too.
template <class Job>
asio::awaitable<BlockingResult<Job>> run_or_internal(asio::any_io_executor pool, Job job) {
  try {
    co_return co_await run_blocking(std::move(pool), std::move(job));
  } catch (...) {
    co_return BlockingResult<Job>(fail_code(errc::internal));
  }
}

}  // namespace

asio::awaitable<Result<void>> persist_token(asio::any_io_executor blocking_pool,
                                            std::shared_ptr<CredentialStore> store,
                                            std::optional<std::string> token) {
  // Jobs are named before the co_await; see run_blocking.
  auto job = [store = std::move(store), token = std::move(token)]() mutable {
    return save_token_blocking(std::move(store), std::move(token));
  };
  co_return co_await run_or_internal(std::move(blocking_pool), std::move(job));
}

asio::awaitable<Result<std::optional<std::string>>> load_token(asio::any_io_executor blocking_pool,
                                                               std::shared_ptr<CredentialStore> store) {
  auto job = [store = std::move(store)]() mutable { return load_token_blocking(std::move(store)); };
  co_return co_await run_or_internal(std::move(blocking_pool), std::move(job));
}

}  // namespace korvel
