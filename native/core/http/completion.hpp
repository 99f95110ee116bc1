#pragma once
// A waiting task's handler, kept until its result is known and then resumed on the task's own executor, never
// inline: the engine's thread must not run callers' code.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/post.hpp>
#include <utility>

namespace korvel::http_detail {

namespace asio = boost::asio;

template <class R>
class Completion {
 public:
  Completion() = default;
  template <class Handler>
  Completion(Handler&& handler, const asio::any_io_executor& fallback)
      : executor_(asio::get_associated_executor(handler, fallback)),
        handler_(std::forward<Handler>(handler)) {}

  Completion(Completion&& other) noexcept = default;
  // By swapping: the handler type's own move assignment recurses without end in this Asio version.
  Completion& operator=(Completion&& other) noexcept {
    Completion taken(std::move(other));
    std::swap(executor_, taken.executor_);
    handler_.swap(taken.handler_);
    return *this;
  }

  explicit operator bool() const { return static_cast<bool>(handler_); }

  // Drops the waiting task without resuming it.
  void reset() {
    handler_ = nullptr;
    executor_ = {};
  }

  void complete(R result) {
    if (!handler_) return;
    auto executor = std::move(executor_);
    asio::post(executor,
               [h = std::move(handler_), r = std::move(result)]() mutable { std::move(h)(std::move(r)); });
    handler_ = nullptr;
  }

 private:
  asio::any_io_executor executor_;
  asio::any_completion_handler<void(R)> handler_;
};

}  // namespace korvel::http_detail
