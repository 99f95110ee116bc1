#include "core/http/engine_thread.hpp"

#include <pthread.h>

#include <exception>
#include <thread>

namespace korvel::http_detail {

Expected<EngineThread, std::string> EngineThread::start() {
  auto loop = std::make_shared<asio::io_context>(1);
  EngineThread made(loop);
  try {
    // The thread holds the loop itself: it is torn down there, after its last handler, wherever the engine
    // that owned it was destroyed.
    std::thread([loop = std::move(loop)] {
      pthread_setname_np(pthread_self(), "korvel-http");
      for (;;) {
        try {
          loop->run();
          return;
        } catch (...) {
          // A handler that threw loses only itself; the loop goes on with the rest.
        }
      }
    }).detach();
  } catch (const std::exception& e) {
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
