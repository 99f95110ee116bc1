// The store's calls run on the blocking pool, never on the caller's threads, one at a time and in order;
// every failure becomes "internal"; and a keyring that does not answer holds its caller only up to the time
// limit, without a late answer breaking the marker rules.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/credentials/credential_names.hpp"
#include "core/credentials/keyring_credential_store.hpp"
#include "core/credentials/token_jobs.hpp"
#include "fake_secret_backend.hpp"
#include "support/temp_dir.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
using credtest::FakeSecretBackend;
using korvel::testing::TempDir;

template <class T>
T wait(asio::thread_pool& workers, asio::awaitable<T> task) {
  return asio::co_spawn(workers, std::move(task), asio::use_future).get();
}

// Answers with what it is told and notes where and with what it was called.
class ScriptedStore final : public CredentialStore {
 public:
  explicit ScriptedStore(asio::thread_pool& blocking) : blocking_(blocking) {}

  enum class Answer { ok, failure, exception };
  Answer answer = Answer::ok;
  std::optional<std::string> stored_token = "tok";
  std::vector<std::optional<std::string>> saves;  // the argument of every save
  bool ran_on_blocking_pool = false;

  CredentialResult<std::optional<std::string>> load() override {
    note_thread();
    if (answer == Answer::exception) throw std::runtime_error("store broke");
    if (answer == Answer::failure) return credential_failure();
    return stored_token;
  }

  CredentialResult<void> save(const std::optional<std::string>& token) override {
    note_thread();
    saves.push_back(token);
    if (answer == Answer::exception) throw std::runtime_error("store broke");
    if (answer == Answer::failure) return credential_failure();
    return {};
  }

 private:
  void note_thread() { ran_on_blocking_pool = blocking_.get_executor().running_in_this_thread(); }
  asio::thread_pool& blocking_;
};

class ScriptedJobs : public ::testing::Test {
 protected:
  template <class T>
  T wait(asio::awaitable<T> task) {
    return korvel::wait(workers_, std::move(task));
  }

  asio::thread_pool workers_{1};
  asio::thread_pool blocking_{1};
  std::shared_ptr<ScriptedStore> store_ = std::make_shared<ScriptedStore>(blocking_);
  TokenJobs jobs_{blocking_.get_executor(), store_};
};

TEST_F(ScriptedJobs, PersistHandsTheTokenToTheStoreOnTheBlockingPool) {
  for (const std::optional<std::string>& token :
       {std::optional<std::string>("tok-1"), std::optional<std::string>()}) {
    auto result = wait(jobs_.persist(token));
    EXPECT_TRUE(result);
    ASSERT_FALSE(store_->saves.empty());
    EXPECT_EQ(store_->saves.back(), token);
    EXPECT_TRUE(store_->ran_on_blocking_pool);
  }
}

TEST_F(ScriptedJobs, LoadHandsBackTheStoredTokenOrNone) {
  for (const std::optional<std::string>& token :
       {std::optional<std::string>("tok-1"), std::optional<std::string>()}) {
    store_->stored_token = token;
    auto result = wait(jobs_.load());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, token);
    EXPECT_TRUE(store_->ran_on_blocking_pool);
  }
}

TEST_F(ScriptedJobs, EveryFailureIsInternal) {
  for (auto answer : {ScriptedStore::Answer::failure, ScriptedStore::Answer::exception}) {
    store_->answer = answer;
    auto saved = wait(jobs_.persist(std::string("tok")));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), errc::internal);
    auto loaded = wait(jobs_.load());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), errc::internal);
  }
  TokenJobs without_store(blocking_.get_executor(), nullptr);
  auto no_store = wait(without_store.load());
  ASSERT_FALSE(no_store);
  EXPECT_EQ(no_store.error(), errc::internal);
}

// ---- a keyring that does not answer ----

// Holds the keyring calls that reach it until it is opened, as a keyring waiting for its unlock prompt would.
class Gate {
 public:
  void pass() {
    std::unique_lock lk(m_);
    ++held_;
    changed_.notify_all();
    changed_.wait(lk, [&] { return open_; });
  }
  void open() {
    std::lock_guard lk(m_);
    open_ = true;
    changed_.notify_all();
  }
  // How many calls it has held so far; they are still held unless it is open.
  int held() const {
    std::lock_guard lk(m_);
    return held_;
  }
  bool is_open() const {
    std::lock_guard lk(m_);
    return open_;
  }

 private:
  mutable std::mutex m_;
  std::condition_variable changed_;
  bool open_ = false;
  int held_ = 0;
};

constexpr std::string_view kOrigin = "https://chat.example";
constexpr std::string_view kTarget = "app.test/https://chat.example";
constexpr auto kLimit = 500ms;

// The store the program runs with, over the in-memory keyring, with a short time limit. The keyring and the
// marker are looked at only after a later step has answered: steps run one at a time, so every earlier one
// has ended by then.
class Keyring {
 public:
  ~Keyring() {
    // A call still held would keep the blocking pool from ever finishing.
    gate.open();
  }

  // Every call of the operation `op` waits at the gate.
  void hold(std::string op) {
    backend->before_call = [this, op](std::string_view called) {
      if (called == op) gate.pass();
    };
  }
  Result<void> persist(std::optional<std::string> token) { return wait(workers_, jobs_.persist(token)); }
  // The loaded token, "none", or the failure's code.
  std::string load() {
    auto loaded = wait(workers_, jobs_.load());
    if (!loaded) return loaded.error().text();
    return *loaded ? **loaded : "none";
  }

  bool marker_stands() const { return std::filesystem::exists(marker_); }
  std::optional<std::string> secret() const {
    auto it = backend->secrets.find(kTarget);
    if (it == backend->secrets.end()) return std::nullopt;
    return it->second;
  }

  Gate gate;
  std::shared_ptr<FakeSecretBackend> backend = std::make_shared<FakeSecretBackend>();

 private:
  TempDir temp_;
  asio::thread_pool workers_{2};
  asio::thread_pool blocking_{2};
  std::filesystem::path marker_ = remember_marker_path(temp_.path(), kOrigin);
  TokenJobs jobs_{blocking_.get_executor(),
                  std::make_shared<KeyringCredentialStore>(marker_, std::string(kTarget), backend), kLimit};
};

TEST(HeldKeyring, AStepTheKeyringHoldsCountsAsNotDone) {
  const struct {
    const char* name;
    const char* held;
    std::function<std::string(Keyring&)> step;
    std::string answer;
  } cases[] = {
      {"store", "write", [](Keyring& k) { return k.persist(std::string("tok-new")) ? "ok" : "internal"; },
       "internal"},
      {"clear", "remove", [](Keyring& k) { return k.persist(std::nullopt) ? "ok" : "internal"; }, "internal"},
      {"load: nothing to restore", "read", [](Keyring& k) { return k.load(); }, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keyring keyring;
    ASSERT_TRUE(keyring.persist(std::string("tok-old")));
    keyring.hold(c.held);
    EXPECT_EQ(c.step(keyring), c.answer);
    EXPECT_EQ(keyring.gate.held(), 1) << "the answer came while the keyring still held the call";
    EXPECT_FALSE(keyring.gate.is_open());
  }
}

// The caller was told the token is not remembered; a restart must then restore nothing, however late the
// keyring finished the write.
TEST(HeldKeyring, AStoreThatCompletesLateIsUndoneBeforeTheNextStep) {
  Keyring keyring;
  keyring.hold("write");
  EXPECT_EQ(keyring.persist(std::string("tok-late")).error(), errc::internal);
  ASSERT_EQ(keyring.gate.held(), 1);
  keyring.gate.open();

  EXPECT_EQ(keyring.load(), "none");
  EXPECT_FALSE(keyring.marker_stands());
  EXPECT_EQ(keyring.secret(), std::nullopt);
  EXPECT_EQ(keyring.backend->calls, (std::vector<std::string>{"write", "remove"}));
}

TEST(HeldKeyring, AStoreAskedBehindAHeldStepIsNeverBegun) {
  Keyring keyring;
  keyring.hold("write");
  EXPECT_EQ(keyring.persist(std::string("tok-first")).error(), errc::internal);
  EXPECT_EQ(keyring.persist(std::string("tok-second")).error(), errc::internal);
  EXPECT_EQ(keyring.gate.held(), 1);
  keyring.gate.open();

  EXPECT_EQ(keyring.load(), "none");
  EXPECT_FALSE(keyring.marker_stands());
  // The first store's write and its undoing; nothing of the second.
  EXPECT_EQ(keyring.backend->calls, (std::vector<std::string>{"write", "remove"}));
}

// A sign-out whose deletion came too late for its caller still happens, and before anything asked after it:
// whether the keyring held the deletion itself or a restore that came before it.
TEST(HeldKeyring, AClearTheCallerGaveUpOnStillLandsBeforeTheStepsAfterIt) {
  const struct {
    const char* name;
    const char* held;
    bool restore_first;
    std::vector<std::string> calls;
  } cases[] = {
      {"the deletion held", "remove", false, {"write", "remove", "write", "read"}},
      {"queued behind a held restore", "read", true, {"write", "read", "remove", "write", "read"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keyring keyring;
    ASSERT_TRUE(keyring.persist(std::string("tok-old")));
    keyring.hold(c.held);
    if (c.restore_first) {
      EXPECT_EQ(keyring.load(), "none");
    }
    EXPECT_EQ(keyring.persist(std::nullopt).error(), errc::internal);
    EXPECT_EQ(keyring.gate.held(), 1);
    keyring.gate.open();

    EXPECT_EQ(keyring.load(), "none");
    EXPECT_FALSE(keyring.marker_stands());
    EXPECT_EQ(keyring.secret(), std::nullopt);
    ASSERT_TRUE(keyring.persist(std::string("tok-new")));
    EXPECT_EQ(keyring.load(), "tok-new");
    EXPECT_EQ(keyring.backend->calls, c.calls);
  }
}

}  // namespace
}  // namespace korvel
