#include "core/http/engine_thread.hpp"

#include <openssl/crypto.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace korvel::http_detail {
namespace {

// The transport threads still running. A thread ends by itself after its loop's last handler, which may
// free its engine's connections; the program waits for them at exit (for a moment at most), so that it never
// ends with a thread halfway through freeing them.
struct LiveThreads {
  std::mutex m;
  std::condition_variable gone;
  int count = 0;
};

constexpr std::chrono::seconds kExitWait{2};

LiveThreads& live_threads() {
  // Never destroyed: a thread that outlives the wait still finds it.
  static LiveThreads* const live = new LiveThreads;
  // Made at the first thread's start, so destroyed at exit before what was set up earlier.
  static struct ExitWait {
    ~ExitWait() {
      std::unique_lock lock(live->m);
      live->gone.wait_for(lock, kExitWait, [] { return live->count == 0; });
    }
  } exit_wait;
  return *live;
}

}  // namespace

Expected<EngineThread, std::string> EngineThread::start() {
  auto loop = std::make_shared<asio::io_context>(1);
  EngineThread made(loop);
  LiveThreads& live = live_threads();
  {
    std::lock_guard lock(live.m);
    ++live.count;
  }
  try {
    // The thread holds the loop itself: it is torn down there, after its last handler, wherever the engine
    // that owned it was destroyed.
    std::thread([loop = std::move(loop), &live]() mutable {
      pthread_setname_np(pthread_self(), "korvel-http");
      for (;;) {
        try {
          loop->run();
          break;
        } catch (...) {
          // A handler that threw loses only itself; the loop goes on with the rest.
        }
      }
      loop.reset();
      // What the TLS library keeps for this thread (its random generators) is freed before the thread
      // counts as gone, not by a key destructor after it: at exit the program waits only for the count.
      OPENSSL_thread_stop();
      std::lock_guard lock(live.m);
      --live.count;
      live.gone.notify_all();
    }).detach();
  } catch (const std::exception& e) {
    std::lock_guard lock(live.m);
    --live.count;
    return fail(std::string("cannot start the transport's thread: ") + e.what());
  }
  return made;
}

EngineThread::EngineThread(std::shared_ptr<asio::io_context> loop)
    : loop_(std::move(loop)), keep_(loop_->get_executor()) {}

EngineThread::~EngineThread() {
  if (loop_) keep_.reset();
}

}  // namespace korvel::http_detail
