#pragma once
// The credential store's blocking calls as the session's commands make them: off the command workers, one at
// a time in the order asked for, and each waited for only so long. Every failure, the job's own included,
// becomes "internal".
//
// The time limit exists because the keyring may wait for the user to unlock it, or not answer at all, while
// the caller holds the session lock and with it every command. A step that has not answered in time counts as
// not done: a store is "internal" (the token is not remembered), a clear is "internal", a load finds nothing.
// The blocked call itself cannot be taken back, so the steps run on one queue and a step's late completion
// can only land before every later step, never across one. What a late step may still do:
// - a store the caller gave up on is not begun when its turn comes, and one that completes late is cleared
//   again at once: the caller was told the token is not remembered, and a later start must not restore it;
// - a clear always runs to its end: it only brings the store closer to what was asked, and every later step
//   comes after it;
// - a load the caller gave up on is not begun, and a late result goes nowhere.
// A cancellable call would not change this: the service may already have acted on a request that is then
// cancelled, so a late completion has to be reckoned with either way.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/base/error_code.hpp"
#include "core/credentials/credential_store.hpp"

namespace korvel {

namespace asio = boost::asio;

// How long a caller waits for one step, waiting behind earlier steps included: long enough for a keyring
// that answers at all, short enough that a hung one does not look like a frozen program.
inline constexpr std::chrono::milliseconds kCredentialStepLimit{5000};

// The blocking jobs themselves. Each owns what it works on, so it stays valid whatever happens to its
// starter.
Result<void> save_token_blocking(std::shared_ptr<CredentialStore> store, std::optional<std::string> token);
Result<std::optional<std::string>> load_token_blocking(std::shared_ptr<CredentialStore> store);

class TokenJobs {
 public:
  // The steps run on `blocking_pool`, one at a time.
  TokenJobs(asio::any_io_executor blocking_pool, std::shared_ptr<CredentialStore> store,
            std::chrono::milliseconds limit = kCredentialStepLimit);

  // Remembers `token`, or forgets the remembered one when it is none.
  asio::awaitable<Result<void>> persist(std::optional<std::string> token);
  // The remembered token, or none (also when the store did not answer in time).
  asio::awaitable<Result<std::optional<std::string>>> load();

 private:
  asio::any_io_executor queue_;
  std::shared_ptr<CredentialStore> store_;
  std::chrono::milliseconds limit_;
};

}  // namespace korvel
