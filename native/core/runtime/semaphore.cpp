#include "core/runtime/semaphore.hpp"

namespace korvel {

Permit& Permit::operator=(Permit&& other) noexcept {
  if (this != &other) {
    release();
    owner_ = std::exchange(other.owner_, nullptr);
  }
  return *this;
}

void Permit::release() {
  if (auto* s = std::exchange(owner_, nullptr)) s->free_.fetch_add(1);
}

std::optional<Permit> Semaphore::try_acquire() {
  auto n = free_.load();
  while (n > 0) {
    if (free_.compare_exchange_weak(n, n - 1)) return Permit(*this);
  }
  return std::nullopt;
}

}  // namespace korvel
