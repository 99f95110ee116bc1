#pragma once
// One client connection: the TLS handshake, then requests one after the other on the same connection
// (keep-alive) until the client closes or asks to.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <memory>
#include <optional>
#include <string>

#include "fake_server/message.hpp"
#include "fake_server/server_state.hpp"

namespace korvel::fake {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // `socket` must run on a strand of its own: every step of the connection runs there, one at a time.
  Connection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls,
             std::shared_ptr<ServerState> state);
  void start();

 private:
  using error_code = boost::system::error_code;

  void on_handshake(error_code ec);
  void read_next();
  void on_header(error_code ec);
  void on_read(error_code ec);
  void refuse(int status, std::string code);  // a request that cannot be parsed: answer and close
  void admit();
  void wait_at_gate();
  void answer();
  void send(std::string bytes, bool close, bool cut);
  void on_write(error_code ec, bool close, bool cut);
  void shut_down();
  void drop();

  boost::beast::ssl_stream<boost::beast::tcp_stream> stream_;
  std::shared_ptr<ServerState> state_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  boost::asio::steady_timer timer_;  // held answers and stalls
  Request request_;
  bool keep_alive_ = true;
  bool released_ = false;
  std::string out_;
};

}  // namespace korvel::fake
