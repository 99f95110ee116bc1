/*
 * Moves NUL-terminated messages over two descriptors with one coroutine for each direction.
 * read_loop collects bytes in partial_ until a NUL completes a message; send queues messages and
 * starts write_loop if none is running, so writes never interleave. Both loops, and close, finish
 * through end, which clears open_; the loops test that flag after each wait.
 */
#include "shell/chromium/devtools_pipe.hpp"

#include <fcntl.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <csignal>
#include <mutex>
#include <vector>

namespace korvel::shell::chromium {
namespace {

// 1 MiB, the same as kPipeBytes, so one read can empty a full pipe that was enlarged to that size.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;
constexpr auto kTupleAwaitable = asio::as_tuple(asio::use_awaitable);

// Writing to a pipe whose reader has gone raises SIGPIPE, which would end the host before it could notice the
// closed pipe as an error.
void ignore_sigpipe() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

}  // namespace

std::shared_ptr<DevtoolsPipe> DevtoolsPipe::create(asio::any_io_executor executor, int write_fd, int read_fd,
                                                   std::size_t max_message) {
  // The constructor is private, out of reach of make_shared. A shared owner is required because
  // start and send call shared_from_this.
  return std::shared_ptr<DevtoolsPipe>(new DevtoolsPipe(std::move(executor), write_fd, read_fd, max_message));
}

DevtoolsPipe::DevtoolsPipe(asio::any_io_executor executor, int write_fd, int read_fd, std::size_t max_message)
    : executor_(executor), out_(executor, write_fd), in_(executor, read_fd), max_message_(max_message) {
  ignore_sigpipe();
  // Best effort: beyond the system's limit for an unprivileged user the pipe simply keeps its size.
  for (const int fd : {write_fd, read_fd})
    ::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

DevtoolsPipe::~DevtoolsPipe() = default;

void DevtoolsPipe::start(MessageHandler on_message, CloseHandler on_close) {
  on_message_ = std::move(on_message);
  on_close_ = std::move(on_close);
  asio::co_spawn(executor_, read_loop(shared_from_this()), asio::detached);
}

void DevtoolsPipe::send(std::string message) {
  send(std::move(message), {}, {});
}

void DevtoolsPipe::send(std::string head, std::string body, std::string tail) {
  if (!open_) return;
  // The terminator rides on the tail, so even an empty tail puts one NUL on the wire.
  tail.push_back('\0');
  queue_.push_back({std::move(head), std::move(body), std::move(tail)});
  if (!writing_) {
    writing_ = true;
    asio::co_spawn(executor_, write_loop(shared_from_this()), asio::detached);
  }
}

void DevtoolsPipe::close() {
  end("closed by the host");
}

void DevtoolsPipe::end(const std::string& reason) {
  // Makes every call after the first a no-op, so on_close gets the first reason only.
  if (!open_) return;
  open_ = false;
  queue_.clear();
  partial_.clear();
  boost::system::error_code ignored;
  out_.close(ignored);
  in_.close(ignored);
  // on_message_ stays: this may run inside it; open_ alone stops further delivery.
  auto on_close = std::move(on_close_);
  if (on_close) on_close(reason);
}

// `self` keeps the pipe alive while a read is outstanding.
asio::awaitable<void> DevtoolsPipe::read_loop([[maybe_unused]] std::shared_ptr<DevtoolsPipe> self) {
  std::vector<char> chunk(kReadChunk);
  while (open_) {
    auto [ec, n] = co_await in_.async_read_some(asio::buffer(chunk), kTupleAwaitable);
    // end may have run during the wait; the cancelled read's error is then no news.
    if (!open_) co_return;
    if (ec) {
      end(ec == asio::error::eof ? std::string("closed by the browser") : "read failed: " + ec.message());
      co_return;
    }
    std::string_view data(chunk.data(), n);
    // One read can hold several messages or a fragment. Reading {}, NUL, {"a" delivers {} and
    // leaves {"a" in partial_; a following :1} and NUL completes {"a":1}. The callback may close
    // the pipe, so open_ is tested before each piece.
    while (!data.empty() && open_) {
      const auto nul = data.find('\0');
      const std::string_view piece = data.substr(0, nul);
      // Checked before appending, so partial_ never grows past the limit; a message of exactly
      // max_message_ bytes passes.
      if (partial_.size() + piece.size() > max_message_) {
        end("a message exceeded " + std::to_string(max_message_) + " bytes");
        co_return;
      }
      partial_.append(piece);
      if (nul == std::string_view::npos) break;
      data.remove_prefix(nul + 1);
      std::string message = std::move(partial_);
      partial_.clear();
      if (on_message_) on_message_(std::move(message));
    }
  }
}

asio::awaitable<void> DevtoolsPipe::write_loop([[maybe_unused]] std::shared_ptr<DevtoolsPipe> self) {
  while (open_ && !queue_.empty()) {
    // The reference stays valid across the wait although send may append, since push_back on a
    // deque does not move existing elements. The entry is popped only once fully written.
    const Outgoing& next = queue_.front();
    const std::array<asio::const_buffer, 3> parts = {asio::buffer(next.head), asio::buffer(next.body),
                                                     asio::buffer(next.tail)};
    auto [ec, n] = co_await asio::async_write(out_, parts, kTupleAwaitable);
    if (!open_) co_return;
    if (ec) {
      end("write failed: " + ec.message());
      co_return;
    }
    queue_.pop_front();
  }
  // Nothing suspends between finding the queue empty and this line, so no send can slip in and
  // leave its message without a writer.
  writing_ = false;
}

}  // namespace korvel::shell::chromium
