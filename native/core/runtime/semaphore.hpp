#pragma once
// A counting semaphore that never waits: a task that finds no free permit fails at once.

#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>

namespace korvel {

class Semaphore;

class Permit {
 public:
  Permit(Permit&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
  Permit& operator=(Permit&& other) noexcept;
  Permit(const Permit&) = delete;
  Permit& operator=(const Permit&) = delete;
  ~Permit() { release(); }
  void release();

 private:
  friend class Semaphore;
  explicit Permit(Semaphore& s) : owner_(&s) {}
  Semaphore* owner_;
};

class Semaphore {
 public:
  explicit Semaphore(std::size_t permits) : free_(permits) {}
  std::optional<Permit> try_acquire();
  std::size_t available() const { return free_.load(); }

 private:
  friend class Permit;
  std::atomic<std::size_t> free_;
};

}  // namespace korvel
