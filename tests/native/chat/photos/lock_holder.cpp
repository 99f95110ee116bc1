/*
 * Forks a child that opens the cache and reports one byte through a pipe, then blocks on a second
 * pipe until the destructor closes its end.
 */
#include "lock_holder.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "chat/photos/photo_cache.hpp"

namespace korvel::photos::testing {

LockHolder::LockHolder(const std::filesystem::path& dir) {
  int ready[2];
  int go[2];
  if (::pipe(ready) != 0 || ::pipe(go) != 0) throw std::runtime_error("pipe");
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    auto cache = PhotoCache::open(linux_file_layer(), dir);
    const char answer = cache ? '1' : '0';
    (void)::write(ready[1], &answer, 1);
    char ignored;
    (void)::read(go[0], &ignored, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  go_ = go[1];
  char answer = '0';
  // A child that dies before reporting gives end of file here, which counts as not holding.
  if (::read(ready[0], &answer, 1) != 1) answer = '0';
  ::close(ready[0]);
  holding_ = answer == '1';
}

LockHolder::~LockHolder() {
  ::close(go_);
  // Waiting for the child means its lock is gone when the destructor returns.
  int status = 0;
  ::waitpid(child_, &status, 0);
}

}  // namespace korvel::photos::testing
