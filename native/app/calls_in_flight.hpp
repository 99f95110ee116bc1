#pragma once
// Counts the page calls that have not been answered yet, so that the window's closing can wait for them:
// a sign-out whose credential step were cut off would let the next start restore the session again.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "core/dispatch/call.hpp"

namespace korvel::app {

class CallsInFlight {
 public:
  // Makes `call` count until its responder has answered (or has been destroyed, which answers too).
  void track(Call& call);

  // True once nothing is in flight; false when `limit` passed first.
  bool wait_idle(std::chrono::milliseconds limit);

  std::size_t count();

 private:
  std::shared_ptr<void> enter();
  void leave();

  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t count_ = 0;
};

}  // namespace korvel::app
