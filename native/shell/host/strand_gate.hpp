#pragma once
// The way in to the engine's strand from other threads (command tasks answering, events being emitted).
// Once closed, posts are dropped: the strand and what runs on it are about to go away.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <mutex>
#include <utility>

namespace korvel::shell {

class StrandGate {
 public:
  explicit StrandGate(boost::asio::any_io_executor strand) : strand_(std::move(strand)) {}

  template <class F>
  bool post(F&& job) {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    boost::asio::post(strand_, std::forward<F>(job));
    return true;
  }

  // Also lets go of the strand: a gate can outlive the io_context (an answer's responder may be destroyed by
  // a command task after the shell has ended), and a strand must not be released after its context is gone.
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    strand_ = boost::asio::any_io_executor();
  }

 private:
  std::mutex mutex_;
  boost::asio::any_io_executor strand_;
  bool open_ = true;
};

}  // namespace korvel::shell
