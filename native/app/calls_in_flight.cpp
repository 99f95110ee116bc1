#include "app/calls_in_flight.hpp"

namespace korvel::app {

std::shared_ptr<void> CallsInFlight::enter() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  return std::shared_ptr<void>(nullptr, [this](void*) { leave(); });
}

void CallsInFlight::leave() {
  std::lock_guard lock(mutex_);
  if (--count_ == 0) idle_.notify_all();
}

void CallsInFlight::track(Call& call) {
  // Responder::Send must be copyable, so the original responder is shared. The call stops counting as soon as
  // its answer exists, before it is handed on: the command's own work is done then, and whoever waits for the
  // answer must not find the call still counted.
  auto inner = std::make_shared<Responder>(std::move(call.responder));
  call.responder = Responder([inner, token = enter()](Answer answer) mutable {
    token.reset();
    inner->respond(std::move(answer));
  });
}

bool CallsInFlight::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return count_ == 0; });
}

std::size_t CallsInFlight::count() {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace korvel::app
