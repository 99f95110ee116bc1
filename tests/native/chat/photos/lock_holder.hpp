#pragma once
// Another process with the cache open: a child that opens it, reports whether that worked, and holds it (and
// so the folder's lock) until the holder goes.

#include <sys/types.h>

#include <filesystem>

namespace korvel::photos::testing {

class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& dir);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool holding() const { return holding_; }

 private:
  pid_t child_ = -1;
  int go_ = -1;  // closing it lets the child end
  bool holding_ = false;
};

}  // namespace korvel::photos::testing
