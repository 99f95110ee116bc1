/*
 * Runs a job on a new pthread and blocks until it ends, so the job can stay in the caller's frame
 * and be passed by address.
 */
#include "app/stack_thread.hpp"

#include <pthread.h>

#include <cstring>

namespace korvel::app {
namespace {

void* trampoline(void* job) {
  (*static_cast<std::function<void()>*>(job))();
  return nullptr;
}

// pthread calls return their error number instead of setting errno, so the number is passed in.
std::string describe(const char* step, int error) {
  return std::string(step) + ": " + std::strerror(error);
}

}  // namespace

Expected<void, std::string> run_with_stack(std::size_t stack_bytes, std::function<void()> job) {
  pthread_attr_t attr;
  if (int e = pthread_attr_init(&attr); e != 0) return fail(describe("pthread_attr_init", e));
  struct AttrGuard {
    pthread_attr_t* attr;
    ~AttrGuard() { pthread_attr_destroy(attr); }
  } guard{&attr};
  // A size below the system's minimum is refused here, before any thread exists.
  if (int e = pthread_attr_setstacksize(&attr, stack_bytes); e != 0) {
    return fail(describe("pthread_attr_setstacksize", e));
  }
  pthread_t thread;
  if (int e = pthread_create(&thread, &attr, trampoline, &job); e != 0)
    return fail(describe("pthread_create", e));
  // Joining cannot fail for a thread made here and joined once.
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace korvel::app
