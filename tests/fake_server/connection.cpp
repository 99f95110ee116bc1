#include "fake_server/connection.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <chrono>
#include <exception>

#include "fake_server/text.hpp"
#include "fake_server/wire.hpp"

namespace korvel::fake {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;

namespace {

// Time limits that only keep a stuck client from pinning a connection forever in the long-running development
// server; an idle keep-alive connection may stay open as long as the client wants.
constexpr auto kHandshakeLimit = 10s;
constexpr auto kWriteLimit = 30s;
constexpr auto kShutdownLimit = 1s;
// Framed uploads carry up to 50 MiB of file.
constexpr std::uint64_t kBodyLimit = 64ull << 20;
constexpr std::uint32_t kHeaderLimit = 64u << 10;

bool is_parse_error(const boost::system::error_code& ec) {
  return ec.category() == http::make_error_code(http::error::bad_method).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

bool asks_to_close(const Response& response) {
  for (const auto& [name, value] : response.headers) {
    if (to_lower(name) == "connection" && to_lower(value) == "close") return true;
  }
  return false;
}

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, asio::ssl::context& tls,
                       std::shared_ptr<ServerState> state)
    : stream_(beast::tcp_stream(std::move(socket)), tls),
      state_(std::move(state)),
      timer_(stream_.get_executor()) {}

void Connection::start() {
  beast::get_lowest_layer(stream_).expires_after(kHandshakeLimit);
  stream_.async_handshake(asio::ssl::stream_base::server,
                          [self = shared_from_this()](error_code ec) { self->on_handshake(ec); });
}

void Connection::on_handshake(error_code ec) {
  if (ec) return drop();
  ++state_->handshakes;
  read_next();
}

void Connection::read_next() {
  beast::get_lowest_layer(stream_).expires_never();
  parser_.emplace();
  parser_->body_limit(kBodyLimit);
  parser_->header_limit(kHeaderLimit);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](error_code ec, std::size_t) { self->on_header(ec); });
}

void Connection::on_header(error_code ec) {
  if (ec) return on_read(ec);
  const auto& message = parser_->get();
  if (to_lower(message[http::field::expect]) == "100-continue") {
    // Without it clients wait a second before they send a large body.
    out_ = "HTTP/1.1 100 Continue\r\n\r\n";
    asio::async_write(stream_, asio::buffer(out_), [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->drop();
      http::async_read(self->stream_, self->buffer_, *self->parser_,
                       [self](error_code ec, std::size_t) { self->on_read(ec); });
    });
    return;
  }
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
}

void Connection::on_read(error_code ec) {
  if (ec == http::error::body_limit || ec == http::error::header_limit) return refuse(413, "too_large");
  if (is_parse_error(ec)) return refuse(400, "bad_request");
  if (ec) return drop();  // the client closed or reset, possibly mid-request: nobody to answer
  const auto& message = parser_->get();
  keep_alive_ = message.keep_alive();
  request_ = to_request(message);
  admit();
}

void Connection::refuse(int status, std::string code) {
  keep_alive_ = false;
  send(serialize_response(Response::error(status, std::move(code)), false, true), true, false);
}

void Connection::admit() {
  state_->log.add(request_);
  released_ = false;
  std::weak_ptr<Connection> weak = weak_from_this();
  const bool held = state_->gates.enter(request_.method, request_.path, [weak] {
    if (auto self = weak.lock()) {
      asio::post(self->timer_.get_executor(), [self] {
        self->released_ = true;
        self->timer_.cancel();
      });
    }
  });
  if (!held) return answer();
  wait_at_gate();
}

void Connection::wait_at_gate() {
  timer_.expires_at(asio::steady_timer::time_point::max());
  timer_.async_wait([self = shared_from_this()](error_code) {
    // Only the release cancels this timer; the server stopping destroys the wait without calling it.
    if (self->released_) return self->answer();
    self->wait_at_gate();
  });
}

void Connection::answer() {
  Response response;
  try {
    response = state_->router.find(request_.method, request_.path)(request_);
  } catch (const std::exception&) {
    // A throwing test handler must not take the server's thread down with it.
    response = Response::error(500, "internal");
  }
  if (state_->cuts.take(request_.method, request_.path)) response.cut_mid_body = true;
  const bool head = request_.method == "HEAD";
  // A body that does not match its length leaves the connection unusable: the client either waits for bytes
  // that never come or reads the rest as the next answer. Closing makes both show as a cut body, at once.
  const bool wrong_length =
      !head && response.declared_length && *response.declared_length != response.body.size();
  const bool misbehaving = response.cut_mid_body || wrong_length;
  const bool close = !keep_alive_ || asks_to_close(response) || misbehaving;
  std::string bytes = serialize_response(response, head, close && !misbehaving);
  if (response.stall <= 0ms) return send(std::move(bytes), close, response.cut_mid_body);
  timer_.expires_after(response.stall);
  timer_.async_wait([self = shared_from_this(), bytes = std::move(bytes), close,
                     cut = response.cut_mid_body](error_code ec) mutable {
    if (ec) return self->drop();
    self->send(std::move(bytes), close, cut);
  });
}

void Connection::send(std::string bytes, bool close, bool cut) {
  out_ = std::move(bytes);
  beast::get_lowest_layer(stream_).expires_after(kWriteLimit);
  asio::async_write(stream_, asio::buffer(out_),
                    [self = shared_from_this(), close, cut](error_code ec, std::size_t) {
                      self->on_write(ec, close, cut);
                    });
}

void Connection::on_write(error_code ec, bool close, bool cut) {
  if (ec || cut) return drop();
  if (close) return shut_down();
  read_next();
}

void Connection::shut_down() {
  beast::get_lowest_layer(stream_).expires_after(kShutdownLimit);
  stream_.async_shutdown([self = shared_from_this()](error_code) { self->drop(); });
}

void Connection::drop() {
  error_code ignored;
  auto& socket = beast::get_lowest_layer(stream_).socket();
  socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
}

}  // namespace korvel::fake
