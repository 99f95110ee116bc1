#pragma once
// The asynchronous run time: a pool of workers for command tasks and the keepalive, and a small separate pool
// for blocking work (credential store, marker files, photo cache, downloads), so that no worker ever blocks.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>
#include <type_traits>

#include "core/base/error_code.hpp"

namespace korvel {

namespace asio = boost::asio;

class Runtime {
 public:
  explicit Runtime(unsigned command_threads = 4, unsigned blocking_threads = 2);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  asio::any_io_executor commands() { return commands_.get_executor(); }
  asio::any_io_executor blocking() { return blocking_.get_executor(); }

  // Waits until no work is left; for tests and orderly shutdown.
  void join();

 private:
  asio::thread_pool commands_;
  asio::thread_pool blocking_;
};

template <class F>
using BlockingResult = std::invoke_result_t<F&>;

// Runs `job` on the blocking pool and resumes the caller on its own executor. `job` returns a Result<T>; an
// exception thrown by it becomes "internal".
template <class F>
asio::awaitable<BlockingResult<F>> run_blocking(asio::any_io_executor pool, F job) {
  using R = BlockingResult<F>;
  // Named rather than written inside the co_await: GCC 12 destroys the captures of a lambda temporary in a
  // co_await expression twice. Callers must likewise not pass a capturing lambda temporary to run_blocking.
  auto task = [job = std::move(job)]() mutable -> asio::awaitable<R> {
    try {
      co_return job();
    } catch (...) {
      co_return R(fail_code(errc::internal));
    }
  };
  co_return co_await asio::co_spawn(pool, std::move(task), asio::use_awaitable);
}

}  // namespace korvel
