#pragma once
// The credential store's blocking calls, moved onto the blocking pool for callers that run on the command
// workers. Every failure, the job's own included, becomes "internal".

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <string>

#include "core/base/error_code.hpp"
#include "core/credentials/credential_store.hpp"

namespace korvel {

namespace asio = boost::asio;

// The blocking jobs themselves. Each owns what it works on, so it stays valid whatever happens to its
// starter.
Result<void> save_token_blocking(std::shared_ptr<CredentialStore> store, std::optional<std::string> token);
Result<std::optional<std::string>> load_token_blocking(std::shared_ptr<CredentialStore> store);

// Runs `save` with its own copy of `token` on `blocking_pool` and waits without holding a worker.
asio::awaitable<Result<void>> persist_token(asio::any_io_executor blocking_pool,
                                            std::shared_ptr<CredentialStore> store,
                                            std::optional<std::string> token);

// Runs `load` on `blocking_pool`: the remembered token or none.
asio::awaitable<Result<std::optional<std::string>>> load_token(asio::any_io_executor blocking_pool,
                                                               std::shared_ptr<CredentialStore> store);

}  // namespace korvel
