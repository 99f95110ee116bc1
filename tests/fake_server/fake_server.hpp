#pragma once
// An HTTPS/1.1 test server on 127.0.0.1 with routes set by the test, a request log, held answers and
// misbehaving answers. Beast stays behind the implementation so that tests compile quickly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_server/certificates.hpp"
#include "fake_server/message.hpp"

namespace korvel::fake {

class FakeServer {
 public:
  // Binds 127.0.0.1 on `port` (0: an ephemeral one) and starts serving. Never throws: when the server cannot
  // start, `error()` says why and `port()` is 0.
  explicit FakeServer(const TestCertificates& certs, std::uint16_t port = 0);
  ~FakeServer();  // stops and joins its threads promptly, dropping held and open connections
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  const std::string& error() const;  // "" while the server runs
  std::uint16_t port() const;
  std::string base_url() const;  // "https://127.0.0.1:<port>/v1"

  // Routing: an exact path wins over a prefix, a longer prefix over a shorter one; a later registration of
  // the same method and path replaces the earlier. Paths are matched raw, without the query.
  void on(std::string method, std::string path, Handler h);           // "/v1/auth/login"
  void on_prefix(std::string method, std::string prefix, Handler h);  // "/v1/friends/"
  void fallback(Handler h);                                           // default: 404 {"error":"not_found"}

  std::vector<Request> log() const;  // every request in arrival order, held ones included (the last 10,000)
  void clear_log();
  std::size_t connections_accepted() const;  // completed TLS handshakes

  // Held answers: while a gate is closed, requests to that method and path wait in the server, without an
  // answer, until it is released; then they are answered by their handler.
  void hold(std::string method, std::string path);
  void release(std::string method, std::string path);
  std::size_t waiting(std::string method, std::string path) const;  // requests held right now

  // The next answer to that method and path is cut halfway after its handler ran (cut_mid_body).
  void cut_next(std::string method, std::string path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvel::fake
