/*
 * Runs an HTTPS server on loopback inside the test process. The constructor sets up TLS, binds the
 * port, queues the first accept and starts the threads; any failure before that leaves an error
 * text and no threads. Each accepted socket becomes a connection that shares one state object with
 * the public methods, which is how a test's routes, gates and cuts reach requests in progress. The
 * destructor stops the threads before anything they use goes away.
 */
#include "fake_server/fake_server.hpp"

#include <openssl/ssl.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <optional>
#include <thread>

#include "fake_server/connection.hpp"
#include "fake_server/server_state.hpp"

namespace korvel::fake {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Enough for the client's pooled connections plus a few held ones; a handler that blocks a thread for long is
// a test's own business.
constexpr unsigned kThreads = 4;
// After a failed accept (out of descriptors, say), wait before the next instead of spinning.
constexpr auto kAcceptRetry = std::chrono::milliseconds(20);

}  // namespace

// Member order matters, as destruction runs backwards: the acceptor and the retry timer go before
// the `io` they use, and `io`, whose pending handlers own the connections, goes before `tls` and
// `state`.
struct FakeServer::Impl {
  std::shared_ptr<ServerState> state = std::make_shared<ServerState>();
  std::string error;
  std::uint16_t port = 0;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  std::vector<std::thread> threads;

  std::string configure_tls(const TestCertificates& certs);
  std::string listen(std::uint16_t wanted);
  void accept_next();
};

// Returns "" on success, else the text for error(). Nothing older than TLS 1.2 is accepted.
std::string FakeServer::Impl::configure_tls(const TestCertificates& certs) {
  boost::system::error_code ec;
  tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3 | asio::ssl::context::single_dh_use,
                  ec);
  if (!ec) SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
  if (!ec) tls.use_certificate_chain_file(certs.cert_file, ec);
  if (ec) return "cannot load the certificate " + certs.cert_file + ": " + ec.message();
  tls.use_private_key_file(certs.key_file, asio::ssl::context::pem, ec);
  if (ec) return "cannot load the key " + certs.key_file + ": " + ec.message();
  return {};
}

// A `wanted` of 0 lets the system choose a free port, so the real number is read back from the
// bound socket. Each step runs only if the ones before it succeeded, and the first failure is the
// one reported.
std::string FakeServer::Impl::listen(std::uint16_t wanted) {
  boost::system::error_code ec;
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), wanted);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return "cannot listen on 127.0.0.1:" + std::to_string(wanted) + ": " + ec.message();
  port = acceptor.local_endpoint(ec).port();
  return ec ? "cannot read the bound port: " + ec.message() : std::string();
}

// Keeps one operation pending at a time, an accept or a retry wait, so the acceptor and the timer
// are never used by two threads at once. Each socket gets a new strand, which the connection
// relies on to run its steps one by one.
void FakeServer::Impl::accept_next() {
  acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      retry.expires_after(kAcceptRetry);
      retry.async_wait([this](boost::system::error_code wait_ec) {
        if (!wait_ec) accept_next();
      });
      return;
    }
    boost::system::error_code ignored;
    // One buffer per answer is not enough on its own: without this the kernel holds the last segment back.
    socket.set_option(tcp::no_delay(true), ignored);
    // No list of connections is kept: the handlers of its pending operations own each one, and it
    // dies with the last of them.
    std::make_shared<Connection>(std::move(socket), tls, state)->start();
    accept_next();
  });
}

// Does not throw when TLS or the port fails; the caller must check error(). Clients may connect as
// soon as this returns, since the socket is already listening.
FakeServer::FakeServer(const TestCertificates& certs, std::uint16_t port) : impl_(std::make_unique<Impl>()) {
  impl_->error = impl_->configure_tls(certs);
  if (impl_->error.empty()) impl_->error = impl_->listen(port);
  if (!impl_->error.empty()) {
    impl_->port = 0;
    return;
  }
  // Without the guard run() would return, and its thread end, whenever no work was left.
  impl_->work.emplace(impl_->io.get_executor());
  impl_->accept_next();
  for (unsigned i = 0; i < kThreads; ++i)
    impl_->threads.emplace_back([io = &impl_->io] { io->run(); });
}

// Waits for handlers that are still running, so a blocked one delays it. A handler must not
// destroy the server itself, because a thread cannot join itself.
FakeServer::~FakeServer() {
  if (!impl_->threads.empty()) {
    // Stopping abandons every pending operation, held answers and stalls included; the connections die with
    // the io_context, which closes their sockets.
    impl_->work.reset();
    impl_->io.stop();
    for (auto& t : impl_->threads)
      t.join();
  }
  // Closed only after the joins, when no other thread can be using the acceptor.
  boost::system::error_code ignored;
  impl_->acceptor.close(ignored);
}

const std::string& FakeServer::error() const {
  return impl_->error;
}
std::uint16_t FakeServer::port() const {
  return impl_->port;
}
// Ends in /v1 without a slash, while the paths given to on(), hold() and cut_next() carry that
// prefix themselves. After a failed start the port in it is 0.
std::string FakeServer::base_url() const {
  return "https://127.0.0.1:" + std::to_string(impl_->port) + "/v1";
}

void FakeServer::on(std::string method, std::string path, Handler h) {
  impl_->state->router.on(std::move(method), std::move(path), std::move(h));
}
void FakeServer::on_prefix(std::string method, std::string prefix, Handler h) {
  impl_->state->router.on_prefix(std::move(method), std::move(prefix), std::move(h));
}
void FakeServer::fallback(Handler h) {
  impl_->state->router.fallback(std::move(h));
}

// A request is logged once fully parsed and before any gate, so a held one is listed, but one
// refused as too large or malformed is not.
std::vector<Request> FakeServer::log() const {
  return impl_->state->log.snapshot();
}
void FakeServer::clear_log() {
  impl_->state->log.clear();
}
// Counts finished TLS handshakes, not requests: three requests over one kept-alive connection add
// 1.
std::size_t FakeServer::connections_accepted() const {
  return impl_->state->handshakes.load();
}

// The gate comes before the handler, so a held request has had no effect yet; wait until waiting()
// counts it before relying on that.
void FakeServer::hold(std::string method, std::string path) {
  impl_->state->gates.hold(std::move(method), std::move(path));
}
void FakeServer::release(std::string method, std::string path) {
  impl_->state->gates.release(method, path);
}
std::size_t FakeServer::waiting(std::string method, std::string path) const {
  return impl_->state->gates.waiting(method, path);
}

void FakeServer::cut_next(std::string method, std::string path) {
  impl_->state->cuts.cut_next(std::move(method), std::move(path));
}

}  // namespace korvel::fake
