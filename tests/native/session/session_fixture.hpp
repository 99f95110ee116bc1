#pragma once
// A session against the fake chat server, with a credential store in memory whose steps can be made to fail
// and a recorder for host events.

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/credentials/credential_store.hpp"
#include "core/dispatch/command.hpp"
#include "core/dispatch/host_events.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/session.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/fake_server.hpp"

namespace korvel::testing {

class MemoryStore : public CredentialStore {
 public:
  CredentialResult<std::optional<std::string>> load() override;
  CredentialResult<void> save(const std::optional<std::string>& token) override;

  std::optional<std::string> stored() const;
  void put(std::optional<std::string> token);
  void fail_load(bool on);
  void fail_save(bool on);
  // While held, every load and save waits (as a keyring waiting for the user to unlock it would); `held` is
  // how many are waiting.
  void hold(bool on);
  int held() const;
  int saves() const;

 private:
  mutable std::mutex m_;
  std::optional<std::string> token_;
  bool fail_load_ = false;
  bool fail_save_ = false;
  bool hold_ = false;
  int held_ = 0;
  std::condition_variable released_;
  int saves_ = 0;
};

class RecordingEvents : public HostEvents {
 public:
  void emit(std::string_view event, std::string_view payload) override;
  std::vector<std::string> events() const;

 private:
  mutable std::mutex m_;
  std::vector<std::string> events_;  // "name payload"
};

const fake::TestCertificates& test_certificates();

class SessionTest : public ::testing::Test {
 protected:
  // Long enough for a store that answers at all; the tests that hold the store wait this long.
  static constexpr std::chrono::milliseconds kCredentialStepLimit{1000};

  SessionTest();
  ~SessionTest() override;

  // Runs a command through the dispatcher as the shell would and waits for its one answer.
  Answer call(std::string_view command, std::string args_json = "{}");
  // Starts a command and hands back the future of its answer.
  std::future<Answer> start(std::string_view command, std::string args_json = "{}");

  // Runs a coroutine on the command pool and waits for its result.
  template <class T>
  T run(boost::asio::awaitable<T> task) {
    auto future = boost::asio::co_spawn(runtime.commands(), std::move(task), boost::asio::use_future);
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "task did not finish";
      std::abort();
    }
    return future.get();
  }

  std::string login_args(const std::string& nickname, const std::string& password, bool remember = true);
  // Registers `nickname` directly on the server and signs in through the command; the user's JSON.
  std::string sign_in_new_user(const std::string& nickname, bool remember = true);

  std::vector<fake::Request> requests_to(std::string_view path) const;
  std::optional<SessionState> state_copy() { return state_copy(session.get()); }
  std::optional<SessionState> state_copy(Session* of);
  std::string base_url() const { return server.base_url(); }

  Runtime runtime{4, 2};
  fake::FakeServer server;
  fake::AuthState auth;
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  RecordingEvents events;
  // The session's clock stands still but for these steps, so that a test can name the very instant a command
  // reads.
  const SteadyClock::time_point clock_start = SteadyClock::now();
  std::atomic<std::int64_t> clock_offset_s{0};
  std::unique_ptr<Session> session;
  CommandContext ctx;
};

}  // namespace korvel::testing
