#include "core/runtime/async_mutex.hpp"

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/post.hpp>

namespace korvel {

AsyncLock& AsyncLock::operator=(AsyncLock&& other) noexcept {
  if (this != &other) {
    release();
    mutex_ = std::exchange(other.mutex_, nullptr);
  }
  return *this;
}

void AsyncLock::release() {
  if (auto* m = std::exchange(mutex_, nullptr)) m->unlock();
}

bool AsyncMutex::try_acquire() {
  std::lock_guard lk(m_);
  if (locked_) return false;
  locked_ = true;
  return true;
}

std::optional<AsyncLock> AsyncMutex::try_lock() {
  if (!try_acquire()) return std::nullopt;
  return AsyncLock(*this);
}

asio::awaitable<AsyncLock> AsyncMutex::lock() {
  if (try_acquire()) co_return AsyncLock(*this);
  co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
      [this](auto handler) {
        std::unique_lock lk(m_);
        if (!locked_) {
          // Released between the fast path and here: take it and resume through the executor.
          locked_ = true;
          lk.unlock();
          auto ex = asio::get_associated_executor(handler);
          asio::post(ex, [h = std::move(handler)]() mutable { std::move(h)(); });
          return;
        }
        auto ex = asio::get_associated_executor(handler);
        waiters_.push_back({std::move(ex), std::move(handler)});
      },
      asio::use_awaitable);
  // Ownership was handed over by `unlock` (or taken above).
  co_return AsyncLock(*this);
}

void AsyncMutex::unlock() {
  std::unique_lock lk(m_);
  if (waiters_.empty()) {
    locked_ = false;
    return;
  }
  // The mutex stays locked and passes to the oldest waiter, so a late try_lock cannot jump the queue.
  auto next = std::move(waiters_.front());
  waiters_.pop_front();
  lk.unlock();
  asio::post(next.executor, [h = std::move(next.resume)]() mutable { std::move(h)(); });
}

}  // namespace korvel
