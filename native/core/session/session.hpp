#pragma once
// The managed state of the host: the chat server's base URL, the one HTTP client, the credential store and
// the signed-in state behind one asynchronous mutex.

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/expected.hpp"
#include "core/credentials/credential_store.hpp"
#include "core/credentials/token_jobs.hpp"
#include "core/http/http_client.hpp"
#include "core/runtime/async_mutex.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/session_state.hpp"

namespace korvel {

class Session {
 public:
  struct Settings {
    std::string base_url;  // "https://HOST/v1"
    std::filesystem::path local_data_dir;
    std::string application_identifier;
    HttpClient::Options http;                      // an extra CA only in test builds
    std::shared_ptr<CredentialStore> credentials;  // default: the keyring store beside the marker
    std::chrono::milliseconds credential_step_limit = kCredentialStepLimit;
    std::function<SteadyClock::time_point()> clock = SteadyClock::now;
  };

  // Builds the client and the store handle; touches neither the disk nor the keyring. Fails only when the
  // HTTP client cannot be built.
  static Expected<std::unique_ptr<Session>, std::string> create(Runtime& runtime, Settings settings);

  // The state while the lock is held; released when destroyed.
  class Locked {
   public:
    Locked(AsyncLock lock, std::optional<SessionState>& state) : lock_(std::move(lock)), state_(&state) {}
    std::optional<SessionState>& operator*() { return *state_; }
    std::optional<SessionState>* operator->() { return state_; }
    void release() { lock_.release(); }

   private:
    AsyncLock lock_;
    std::optional<SessionState>* state_;
  };

  boost::asio::awaitable<Locked> lock_state();
  std::optional<Locked> try_lock_state();

  const std::string& base_url() const { return base_url_; }
  const std::string& api_origin() const { return api_origin_; }
  std::string url(std::string_view path) const { return base_url_ + std::string(path); }
  HttpClient& http() { return *http_; }
  // Every step of the credential store goes through here, so that they run one at a time and in order.
  TokenJobs& credentials() { return credentials_; }
  Runtime& runtime() { return runtime_; }
  SteadyClock::time_point now() const { return clock_(); }

 private:
  Session(Runtime& runtime, Settings settings, std::shared_ptr<HttpClient> http, std::string origin);

  Runtime& runtime_;
  std::string base_url_;
  std::string api_origin_;
  std::shared_ptr<HttpClient> http_;
  TokenJobs credentials_;
  std::function<SteadyClock::time_point()> clock_;
  AsyncMutex state_mutex_;
  std::optional<SessionState> state_;  // absent: signed out
};

// "https://host" of "https://host/v1": scheme and host without the path.
std::string api_origin_of(std::string_view base_url);

}  // namespace korvel
