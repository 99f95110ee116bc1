#pragma once
// The program's one HTTPS client. Every request shares its connection pool; requests may be sent from any
// thread. No proxy is ever used, redirects are handed back like any other answer, only https is spoken, and
// server certificates are checked against the system's store.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>

#include "core/base/expected.hpp"
#include "core/http/http_request.hpp"
#include "core/http/http_response.hpp"
#include "core/http/transport_error.hpp"

namespace korvel {

namespace http_detail {
class CurlEngine;
}

class HttpClient {
 public:
  struct Options {
    // One more certificate authority to trust besides the system's store; empty in the product.
    std::string extra_ca_file;
  };

  static Expected<std::shared_ptr<HttpClient>, std::string> create(asio::any_io_executor executor,
                                                                   Options options = {});
  // Gives up every transfer in flight: waiting sends and body reads resume with a "closed" error.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Completes once the status line and headers have arrived; any status is an answer. No connection, a
  // failed handshake, a broken exchange or the request's time-out give a TransportError. The task may outlive
  // the client: it then ends with a "closed" error.
  asio::awaitable<Expected<HttpResponse, TransportError>> send(HttpRequest request);

 private:
  explicit HttpClient(std::shared_ptr<http_detail::CurlEngine> engine) : engine_(std::move(engine)) {}

  std::shared_ptr<http_detail::CurlEngine> engine_;
};

}  // namespace korvel
