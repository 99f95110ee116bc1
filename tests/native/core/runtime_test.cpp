// The asynchronous mutex, the non-waiting semaphore and blocking work on its own pool.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/runtime/async_mutex.hpp"
#include "core/runtime/runtime.hpp"
#include "core/runtime/semaphore.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 10s;  // a bound on waiting, not a speed target

asio::awaitable<void> yield() {
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
}

// ---- AsyncMutex ----

// A single-threaded context makes arrival order exact: each spawned task runs up to the lock in spawn order.
TEST(AsyncMutexTest, WaitersAreServedInArrivalOrder) {
  asio::io_context io;
  AsyncMutex m;
  auto held = m.try_lock();
  ASSERT_TRUE(held.has_value());
  std::vector<int> order;
  auto waiter = [&](int id) {
    return [&m, &order, id]() -> asio::awaitable<void> {
      AsyncLock lock = co_await m.lock();
      order.push_back(id);
      co_await yield();  // hold it across a suspension, so that the others must really wait
      co_await yield();
    };
  };
  for (int i = 0; i < 5; ++i)
    asio::co_spawn(io, waiter(i), asio::detached);
  io.poll();
  EXPECT_TRUE(order.empty());

  held->release();
  // One that arrives after the release still queues behind those already waiting.
  asio::co_spawn(io, waiter(5), asio::detached);
  io.run();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(m.try_lock().has_value());
}

TEST(AsyncMutexTest, TryLockFailsWhileHeldAndWhileWaitersQueue) {
  asio::io_context io;
  AsyncMutex m;
  auto held = m.try_lock();
  ASSERT_TRUE(held.has_value());
  EXPECT_FALSE(m.try_lock().has_value());

  int served = 0;
  for (int i = 0; i < 2; ++i) {
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          AsyncLock lock = co_await m.lock();
          ++served;
        },
        asio::detached);
  }
  io.poll();
  held->release();
  // The release handed the mutex to the first waiter, which has not run yet: it is not free.
  EXPECT_FALSE(m.try_lock().has_value());
  io.run_one();
  EXPECT_EQ(served, 1);
  EXPECT_FALSE(m.try_lock().has_value());
  io.run();
  EXPECT_EQ(served, 2);
  EXPECT_TRUE(m.try_lock().has_value());
}

TEST(AsyncMutexTest, ExcludesAcrossWorkerThreads) {
  Runtime rt(4, 1);
  AsyncMutex m;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  int counter = 0;  // guarded by m only
  constexpr int kTasks = 8, kRounds = 100;
  std::vector<std::future<void>> done;
  for (int t = 0; t < kTasks; ++t) {
    done.push_back(asio::co_spawn(
        rt.commands(),
        [&]() -> asio::awaitable<void> {
          for (int r = 0; r < kRounds; ++r) {
            AsyncLock lock = co_await m.lock();
            if (inside.fetch_add(1) != 0) overlapped = true;
            const int seen = counter;
            co_await yield();
            counter = seen + 1;
            inside.fetch_sub(1);
          }
        },
        asio::use_future));
  }
  for (auto& f : done)
    ASSERT_EQ(f.wait_for(kWait), std::future_status::ready);
  for (auto& f : done)
    f.get();
  EXPECT_FALSE(overlapped.load());
  EXPECT_EQ(counter, kTasks * kRounds);
}

// ---- AsyncLock ----

TEST(AsyncLockTest, ReleasesOnEveryPath) {
  asio::io_context io;
  AsyncMutex m;
  auto returns_early = [&](bool early) -> asio::awaitable<int> {
    AsyncLock lock = co_await m.lock();
    if (early) co_return 1;
    co_await yield();
    co_return 2;
  };
  auto throws = [&]() -> asio::awaitable<int> {
    AsyncLock lock = co_await m.lock();
    co_await yield();
    throw std::runtime_error("failed while holding the lock");
    co_return 0;
  };
  struct Path {
    const char* name;
    std::function<asio::awaitable<int>()> body;
    bool fails;
  };
  const Path paths[] = {
      {"early return", [&] { return returns_early(true); }, false},
      {"normal return", [&] { return returns_early(false); }, false},
      {"exception", throws, true},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    bool failed = false;
    asio::co_spawn(io, path.body(), [&](std::exception_ptr e, int) { failed = e != nullptr; });
    io.restart();
    io.run();
    EXPECT_EQ(failed, path.fails);
    EXPECT_TRUE(m.try_lock().has_value());
  }
}

TEST(AsyncLockTest, ReleasesOnlyOnce) {
  AsyncMutex m;
  auto first = m.try_lock();
  ASSERT_TRUE(first.has_value());
  first->release();
  EXPECT_FALSE(first->owns());
  auto second = m.try_lock();
  ASSERT_TRUE(second.has_value());
  first.reset();  // a released guard going out of scope must not free the mutex from under its new holder
  EXPECT_FALSE(m.try_lock().has_value());
}

TEST(AsyncLockTest, MovingHandsTheHoldOn) {
  AsyncMutex m1, m2;
  AsyncLock a = std::move(*m1.try_lock());
  AsyncLock b = std::move(*m2.try_lock());
  a = std::move(b);  // gives up m1, takes over m2
  EXPECT_TRUE(m1.try_lock().has_value());
  EXPECT_FALSE(m2.try_lock().has_value());
  EXPECT_FALSE(b.owns());  // moved from
  AsyncLock c(std::move(a));
  EXPECT_FALSE(m2.try_lock().has_value());
  c.release();
  EXPECT_TRUE(m2.try_lock().has_value());
}

// ---- Semaphore ----

TEST(SemaphoreTest, TwoPermitsWithoutWaiting) {
  Semaphore s(2);
  auto a = s.try_acquire();
  auto b = s.try_acquire();
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_FALSE(s.try_acquire().has_value());
  EXPECT_EQ(s.available(), 0u);

  a.reset();
  EXPECT_EQ(s.available(), 1u);
  auto c = s.try_acquire();
  ASSERT_TRUE(c.has_value());
  EXPECT_FALSE(s.try_acquire().has_value());

  // A moved permit is still one permit.
  Permit moved = std::move(*b);
  b.reset();
  EXPECT_EQ(s.available(), 0u);
  moved.release();
  moved.release();
  EXPECT_EQ(s.available(), 1u);
  c.reset();
  EXPECT_EQ(s.available(), 2u);
}

TEST(SemaphoreTest, NeverHandsOutMoreThanItHas) {
  Semaphore s(2);
  std::atomic<int> held{0};
  std::atomic<int> most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        auto p = s.try_acquire();
        if (!p) continue;
        const int now = ++held;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        --held;
      }
    });
  }
  for (auto& t : threads)
    t.join();
  EXPECT_LE(most.load(), 2);
  EXPECT_EQ(s.available(), 2u);
}

// ---- run_blocking ----

bool runs_here(asio::any_io_executor ex) {
  return ex.target<asio::thread_pool::executor_type>()->running_in_this_thread();
}

TEST(RunBlocking, RunsOnTheBlockingPoolAndResumesOnTheCommandPool) {
  Runtime rt;
  auto done = asio::co_spawn(
      rt.commands(),
      [&]() -> asio::awaitable<std::array<bool, 3>> {
        auto where = [&]() -> Result<bool> { return runs_here(rt.blocking()) && !runs_here(rt.commands()); };
        Result<bool> job_on_blocking = co_await run_blocking(rt.blocking(), where);
        co_return std::array<bool, 3>{job_on_blocking.has_value() && *job_on_blocking,
                                      runs_here(rt.commands()), !runs_here(rt.blocking())};
      },
      asio::use_future);
  ASSERT_EQ(done.wait_for(kWait), std::future_status::ready);
  const auto [job_on_blocking, resumed_on_commands, left_blocking] = done.get();
  EXPECT_TRUE(job_on_blocking);
  EXPECT_TRUE(resumed_on_commands);
  EXPECT_TRUE(left_blocking);
}

TEST(RunBlocking, ResultsPassAndExceptionsBecomeInternal) {
  Runtime rt;
  auto done = asio::co_spawn(
      rt.commands(),
      [&]() -> asio::awaitable<std::vector<std::string>> {
        std::vector<std::string> out;
        auto value = co_await run_blocking(rt.blocking(), []() -> Result<int> { return 42; });
        out.push_back(value ? std::to_string(*value) : value.error().text());
        auto code =
            co_await run_blocking(rt.blocking(), []() -> Result<int> { return fail_code(errc::offline); });
        out.push_back(code ? std::to_string(*code) : code.error().text());
        auto thrown = co_await run_blocking(rt.blocking(),
                                            []() -> Result<int> { throw std::runtime_error("disk gone"); });
        out.push_back(thrown ? std::to_string(*thrown) : thrown.error().text());
        auto odd = co_await run_blocking(rt.blocking(), []() -> Result<void> { throw 7; });
        out.push_back(odd ? "ok" : odd.error().text());
        auto plain = co_await run_blocking(rt.blocking(), []() -> Result<void> { return {}; });
        out.push_back(plain ? "ok" : plain.error().text());
        co_return out;
      },
      asio::use_future);
  ASSERT_EQ(done.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(done.get(), (std::vector<std::string>{"42", "offline", "internal", "internal", "ok"}));
}

}  // namespace
}  // namespace korvel
