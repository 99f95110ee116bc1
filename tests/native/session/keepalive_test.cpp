// The keepalive against the fake server, with sleeps the test hands out one by one.

#include <gmock/gmock.h>
#include <boost/asio/experimental/concurrent_channel.hpp>

#include "core/session/keepalive.hpp"
#include "fake_server/message.hpp"
#include "session_fixture.hpp"

namespace korvel::testing {
namespace {

namespace asio = boost::asio;
using Ticks = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

// Runs keepalive_loop with its sleep replaced by a wait on a channel, so that a test decides when
// each iteration starts. The replacement counts every sleep, tick ends one, and wait_for_sleep
// sees from the count that the iteration is over. advance moves the clock separately, so ending a
// sleep does not make the last check any older. The window flag is atomic because the loop and the
// test thread both use it, and clearing it makes the loop end.
class TestWindow : public HostWindow {
 public:
  bool main_exists() override { return exists.load(); }
  std::atomic<bool> exists{true};
};

class KeepaliveTest : public SessionTest {
 protected:
  KeepaliveTest() {
    KeepaliveTiming timing{[this](std::chrono::seconds) -> asio::awaitable<void> {
      // Counted before the wait begins, so a higher count means the previous iteration is
      // finished. The requested duration is ignored.
      ++sleeps;
      co_await ticks.async_receive(asio::use_awaitable);
    }};
    loop = asio::co_spawn(runtime.commands(), keepalive_loop(*session, window, std::move(timing)),
                          asio::use_future);
  }
  ~KeepaliveTest() override {
    // Cleared before the last tick, so the loop finds the window gone when it wakes.
    window.exists = false;
    // The loop may have ended already, and then nobody would ever receive a tick; checking the
    // future first keeps this from spinning forever.
    while (loop.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           !ticks.try_send(boost::system::error_code{})) {
      std::this_thread::yield();
    }
    // The loop uses the channel, the counter and the window of this object, so destroying them
    // while it still runs is not an option.
    if (loop.wait_for(std::chrono::seconds(20)) != std::future_status::ready) std::abort();
  }

  // Ends one sleep; the loop has finished that iteration once it starts the next sleep.
  void tick() {
    while (!ticks.try_send(boost::system::error_code{}))
      std::this_thread::yield();
  }
  void wait_for_sleep(int count) {
    for (int i = 0; i < 20000 && sleeps.load() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(sleeps.load(), count) << "the keepalive did not come back to its sleep";
  }
  void iterate() {
    // Read before the tick. Afterwards the loop might already have reached its next sleep, and the
    // wait would be for one sleep too many.
    const int before = sleeps.load();
    tick();
    wait_for_sleep(before + 1);
  }
  std::size_t heads() {
    std::size_t n = 0;
    // Restoring a session sends a GET to the same path, so only HEAD requests count as keepalive
    // checks.
    for (auto& r : requests_to("/v1/auth/me"))
      n += r.method == "HEAD";
    return n;
  }
  void advance(int seconds) { clock_offset_s += seconds; }

  // With capacity 0, try_send succeeds only while a receiver is waiting, so a tick cannot be
  // queued up ahead of the sleep it is meant to end.
  Ticks ticks{runtime.commands(), 0};
  std::atomic<int> sleeps{0};
  TestWindow window;
  std::future<void> loop;
};

TEST_F(KeepaliveTest, SendsNothingWhileSignedOutOrUnconfirmed) {
  advance(60);
  iterate();
  store->put("unconfirmed");
  // The 503 leaves the stored token unconfirmed, and even with a minute gone by the loop must not
  // send a check for it.
  server.on("GET", "/v1/auth/me", [](const fake::Request&) { return fake::Response::error(503, "down"); });
  EXPECT_EQ(call("restore_session").data, "down");
  advance(60);
  iterate();
  EXPECT_EQ(heads(), 0u);
}

TEST_F(KeepaliveTest, ChecksOnlyOnceTheLastCheckIsFifteenWholeSecondsOld) {
  sign_in_new_user("idle");
  // 14 seconds are too few; the one added below makes 15, and the first check goes out.
  advance(14);
  iterate();
  EXPECT_EQ(heads(), 0u);
  advance(1);
  iterate();
  EXPECT_EQ(heads(), 1u);
  // A success never moves the last check, so every later iteration checks again.
  iterate();
  EXPECT_EQ(heads(), 2u);
  auto sent = requests_to("/v1/auth/me");
  EXPECT_EQ(sent.back().header("authorization"), "Bearer " + state_copy()->token);
}

TEST_F(KeepaliveTest, ARefusalWithdrawsTheConfirmationButKeepsTheToken) {
  sign_in_new_user("expired");
  const auto before = state_copy();
  auth.revoke_token(before->token);
  advance(20);
  iterate();
  EXPECT_EQ(heads(), 1u);
  auto after = state_copy();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->token, before->token);
  // The token stays in memory and in the store, but without a last check or an identity the
  // session no longer counts as confirmed.
  EXPECT_FALSE(after->last_check);
  EXPECT_FALSE(after->identity);
  EXPECT_EQ(store->stored(), before->token);
  // Idle from now on: nothing sets the last check again but a sign-in or restore.
  advance(20);
  iterate();
  EXPECT_EQ(heads(), 1u);
}

TEST_F(KeepaliveTest, ARefusalOfAReplacedTokenChangesNothing) {
  sign_in_new_user("old");
  const auto old_token = state_copy()->token;
  server.on("HEAD", "/v1/auth/me", [](const fake::Request&) { return fake::Response::empty(401); });
  server.hold("HEAD", "/v1/auth/me");
  advance(20);
  // iterate cannot be used here: it waits for the next sleep, which does not come while the server
  // holds the HEAD request.
  const int before = sleeps.load();
  tick();
  for (int i = 0; i < 500 && server.waiting("HEAD", "/v1/auth/me") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sign_in_new_user("new");
  const auto fresh = state_copy();
  ASSERT_NE(fresh->token, old_token);
  server.release("HEAD", "/v1/auth/me");
  wait_for_sleep(before + 1);
  auto now = state_copy();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->token, fresh->token);
  EXPECT_TRUE(now->last_check);
  EXPECT_EQ(now->identity, fresh->identity);
}

TEST_F(KeepaliveTest, AnIterationIsSkippedWhileTheLockIsHeld) {
  sign_in_new_user("busy");
  advance(20);
  // Returning the lock in an optional keeps it held after the coroutine has ended, until reset
  // releases it.
  auto held = run([](Session* s) -> asio::awaitable<std::optional<Session::Locked>> {
    co_return std::optional<Session::Locked>(co_await s->lock_state());
  }(session.get()));
  // This returns only if the loop gets back to its sleep, so it must pass over the held lock and
  // not wait for it.
  iterate();
  EXPECT_EQ(heads(), 0u);
  held.reset();
  iterate();
  EXPECT_EQ(heads(), 1u);
}

TEST_F(KeepaliveTest, EndsOnceTheWindowIsGone) {
  window.exists = false;
  tick();
  EXPECT_EQ(loop.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace korvel::testing
