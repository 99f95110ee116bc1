#pragma once
// The framing of the private DevTools pipe: JSON messages, each ended by a NUL byte, written to the browser's
// fd 3 and read from its fd 4. Knows nothing of the messages' contents.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace korvel::shell::chromium {

namespace asio = boost::asio;

class DevtoolsPipe : public std::enable_shared_from_this<DevtoolsPipe> {
 public:
  using MessageHandler = std::function<void(std::string message)>;
  using CloseHandler = std::function<void(const std::string& reason)>;

  // A raw 50 MiB upload arrives base64-encoded and again as a lossy text copy with escapes; a message beyond
  // this is no answer we can use and ends the pipe rather than exhausting memory.
  static constexpr std::size_t kMaxMessageBytes = std::size_t{1} << 30;
  // A media body is tens of MiB of base64; the default 64 KiB pipe would take one wake-up of each side per
  // 64 KiB of it.
  static constexpr int kPipeBytes = 1 << 20;

  // Takes ownership of both descriptors. All member functions run on `executor`, which must be a strand (or
  // an io_context run by one thread).
  static std::shared_ptr<DevtoolsPipe> create(asio::any_io_executor executor, int write_fd, int read_fd,
                                              std::size_t max_message = kMaxMessageBytes);
  ~DevtoolsPipe();

  // Starts reading; `on_message` gets each message without its NUL, `on_close` is called once when the pipe
  // ends for any reason (end of file, an error, an oversized message or close()).
  void start(MessageHandler on_message, CloseHandler on_close);
  void send(std::string message);
  // One message written from its parts as they are, so that a large body is never copied to be framed.
  void send(std::string head, std::string body, std::string tail);
  void close();
  bool is_open() const { return open_; }
  const asio::any_io_executor& executor() const { return executor_; }

 private:
  DevtoolsPipe(asio::any_io_executor executor, int write_fd, int read_fd, std::size_t max_message);
  asio::awaitable<void> read_loop(std::shared_ptr<DevtoolsPipe> self);
  asio::awaitable<void> write_loop(std::shared_ptr<DevtoolsPipe> self);
  void end(const std::string& reason);

  asio::any_io_executor executor_;
  asio::posix::stream_descriptor out_;
  asio::posix::stream_descriptor in_;
  std::size_t max_message_;
  MessageHandler on_message_;
  CloseHandler on_close_;
  std::string partial_;
  struct Outgoing {
    std::string head;
    std::string body;
    std::string tail;  // ends with the NUL
  };
  std::deque<Outgoing> queue_;
  bool writing_ = false;
  bool open_ = true;
};

}  // namespace korvel::shell::chromium
