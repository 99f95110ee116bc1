#pragma once
// An asynchronous mutex: a task that waits gives up its thread, and waiters are served in order of arrival.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <deque>
#include <mutex>
#include <optional>

namespace korvel {

namespace asio = boost::asio;

class AsyncMutex;

// Holds the mutex until destroyed or released; movable, so it can be handed on.
class AsyncLock {
 public:
  AsyncLock() = default;
  explicit AsyncLock(AsyncMutex& m) : mutex_(&m) {}
  AsyncLock(AsyncLock&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
  AsyncLock& operator=(AsyncLock&& other) noexcept;
  AsyncLock(const AsyncLock&) = delete;
  AsyncLock& operator=(const AsyncLock&) = delete;
  ~AsyncLock() { release(); }

  void release();
  bool owns() const { return mutex_ != nullptr; }

 private:
  AsyncMutex* mutex_ = nullptr;
};

class AsyncMutex {
 public:
  AsyncMutex() = default;
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  asio::awaitable<AsyncLock> lock();
  std::optional<AsyncLock> try_lock();
  void unlock();

 private:
  bool try_acquire();

  std::mutex m_;
  bool locked_ = false;
  struct Waiter {
    asio::any_io_executor executor;  // where the waiting task resumes
    asio::any_completion_handler<void()> resume;
  };
  std::deque<Waiter> waiters_;
};

}  // namespace korvel
