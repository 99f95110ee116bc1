// The store's calls run on the blocking pool, never on the caller's threads, and every failure becomes
// "internal".

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/credentials/token_jobs.hpp"

namespace korvel {
namespace {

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

class TokenJobs : public ::testing::Test {
 protected:
  template <class T>
  T wait(asio::awaitable<T> task) {
    return asio::co_spawn(workers_, std::move(task), asio::use_future).get();
  }

  asio::thread_pool workers_{1};
  asio::thread_pool blocking_{1};
  std::shared_ptr<ScriptedStore> store_ = std::make_shared<ScriptedStore>(blocking_);
};

TEST_F(TokenJobs, PersistHandsTheTokenToTheStoreOnTheBlockingPool) {
  for (const std::optional<std::string>& token :
       {std::optional<std::string>("tok-1"), std::optional<std::string>()}) {
    auto result = wait(persist_token(blocking_.get_executor(), store_, token));
    EXPECT_TRUE(result);
    ASSERT_FALSE(store_->saves.empty());
    EXPECT_EQ(store_->saves.back(), token);
    EXPECT_TRUE(store_->ran_on_blocking_pool);
  }
}

TEST_F(TokenJobs, LoadHandsBackTheStoredTokenOrNone) {
  for (const std::optional<std::string>& token :
       {std::optional<std::string>("tok-1"), std::optional<std::string>()}) {
    store_->stored_token = token;
    auto result = wait(load_token(blocking_.get_executor(), store_));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, token);
    EXPECT_TRUE(store_->ran_on_blocking_pool);
  }
}

TEST_F(TokenJobs, EveryFailureIsInternal) {
  for (auto answer : {ScriptedStore::Answer::failure, ScriptedStore::Answer::exception}) {
    store_->answer = answer;
    auto saved = wait(persist_token(blocking_.get_executor(), store_, std::string("tok")));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), errc::internal);
    auto loaded = wait(load_token(blocking_.get_executor(), store_));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), errc::internal);
  }
  auto no_store = wait(load_token(blocking_.get_executor(), nullptr));
  ASSERT_FALSE(no_store);
  EXPECT_EQ(no_store.error(), errc::internal);
}

}  // namespace
}  // namespace korvel
