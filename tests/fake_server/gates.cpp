/*
 * Parks wake callbacks per method and path: hold creates an empty list, enter appends to it while
 * it exists, and release takes the list out and runs it.
 */
#include "fake_server/gates.hpp"

namespace korvel::fake {

void Gates::hold(std::string method, std::string path) {
  std::lock_guard lock(mutex_);
  // An existing list is left alone, so holding a gate that is already closed loses no waiting
  // request.
  closed_.try_emplace({std::move(method), std::move(path)});
}

void Gates::release(const std::string& method, const std::string& path) {
  std::vector<Wake> woken;
  {
    std::lock_guard lock(mutex_);
    auto it = closed_.find({method, path});
    if (it == closed_.end()) return;
    woken = std::move(it->second);
    closed_.erase(it);
  }
  // The lock is gone by now, so a wake may call back into this class without deadlocking.
  for (auto& wake : woken)
    wake();
}

bool Gates::enter(const std::string& method, const std::string& path, Wake wake) {
  std::lock_guard lock(mutex_);
  auto it = closed_.find({method, path});
  if (it == closed_.end()) return false;
  it->second.push_back(std::move(wake));
  return true;
}

std::size_t Gates::waiting(const std::string& method, const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = closed_.find({method, path});
  return it == closed_.end() ? 0 : it->second.size();
}

}  // namespace korvel::fake
