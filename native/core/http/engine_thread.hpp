#pragma once
// The transport's own thread: one event loop that runs nothing but the engine's handlers, so that a socket
// that turns ready is served at once instead of queueing behind command tasks, and the engine needs no
// strand.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>

#include "core/base/expected.hpp"

namespace korvel::http_detail {

namespace asio = boost::asio;

class EngineThread {
 public:
  static Expected<EngineThread, std::string> start();
  // The thread finishes what is queued and then ends by itself; it may be the thread destroying this.
  ~EngineThread();
  EngineThread(EngineThread&&) noexcept = default;
  EngineThread& operator=(EngineThread&&) = delete;

  asio::io_context::executor_type executor() const { return loop_->get_executor(); }
  bool running_here() const { return loop_->get_executor().running_in_this_thread(); }

 private:
  explicit EngineThread(std::shared_ptr<asio::io_context> loop);

  std::shared_ptr<asio::io_context> loop_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_;
};

}  // namespace korvel::http_detail
