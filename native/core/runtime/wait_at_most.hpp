#pragma once
// A blocking job that its caller waits for only so long. The job always runs to its end on its own executor;
// the caller either takes its result or, once the time is up, gives up on it. Exactly one of the two
// happens, and the job can ask which, so that it leaves undone, or undoes, what nobody waits for any more.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace korvel {

namespace asio = boost::asio;

// What a job and its waiting caller share: who got there first.
template <class R>
class JobTicket {
 public:
  // Whether the caller has given up waiting.
  bool abandoned() const {
    std::lock_guard lk(m_);
    return settled_ && !delivered_;
  }

  // Hands the result over: true when the caller takes it, false when the caller had given up (the result
  // goes nowhere).
  bool deliver(R result) { return settle(std::optional<R>(std::move(result))); }

  // For wait_at_most: the waiting caller, and its giving up.
  void wait(asio::any_completion_handler<void(std::optional<R>)> handler, asio::any_io_executor executor) {
    std::lock_guard lk(m_);
    // By swapping: the handler type's own move assignment recurses without end in this Asio version.
    handler_.swap(handler);
    executor_ = std::move(executor);
  }
  void give_up() { settle(std::nullopt); }

 private:
  bool settle(std::optional<R> result) {
    std::unique_lock lk(m_);
    if (settled_) return false;
    settled_ = true;
    delivered_ = result.has_value();
    auto handler = std::move(handler_);
    auto executor = std::move(executor_);
    lk.unlock();
    // Resumed on the caller's own executor, never on the job's thread.
    asio::post(executor,
               [h = std::move(handler), r = std::move(result)]() mutable { std::move(h)(std::move(r)); });
    return delivered_;
  }

  mutable std::mutex m_;
  bool settled_ = false;
  bool delivered_ = false;
  asio::any_completion_handler<void(std::optional<R>)> handler_;
  asio::any_io_executor executor_;
};

// Posts `job(ticket)` to `queue` and waits at most `limit` for it to deliver its result: none when the time
// ran out first, or when the job ended without delivering. The job must not block the caller's executor.
template <class R, class Job>
asio::awaitable<std::optional<R>> wait_at_most(asio::any_io_executor queue, std::chrono::milliseconds limit,
                                               Job job) {
  auto ticket = std::make_shared<JobTicket<R>>();
  // The clock and its cancelling share a strand: the job ends on another thread.
  const asio::any_io_executor caller = co_await asio::this_coro::executor;
  auto clock = std::make_shared<asio::steady_timer>(asio::make_strand(caller), limit);
  // Named rather than written inside the co_await: GCC 12 destroys the captures of a lambda temporary in a
  // co_await expression twice.
  auto start = [&](auto handler) {
    auto executor = asio::get_associated_executor(handler, clock->get_executor());
    ticket->wait(std::move(handler), std::move(executor));
    clock->async_wait([ticket, clock](boost::system::error_code ec) {
      if (!ec) ticket->give_up();
    });
    asio::post(queue, [ticket, clock, job = std::move(job)]() mutable {
      try {
        job(*ticket);
      } catch (...) {
        // Nothing delivered: the caller stops waiting now rather than at the limit.
      }
      ticket->give_up();
      asio::post(clock->get_executor(), [clock] { clock->cancel(); });
    });
  };
  co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::optional<R>)>(
      std::move(start), asio::use_awaitable);
}

}  // namespace korvel
