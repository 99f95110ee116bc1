#pragma once
// Why an exchange produced no answer, or its body could not be read to the end.

#include <string>

#include "core/base/error_code.hpp"

namespace korvel {

struct TransportError {
  enum class Kind {
    invalid_request,  // the request itself is unusable (method, URL, header text); nothing was sent
    connect,          // no connection to the server
    tls,              // handshake failed or the server's certificate is not trusted
    timeout,          // the request's time-out ran out (connecting, waiting or reading the body)
    broken,           // the connection failed while sending or receiving
    closed,           // the transfer was given up: the response was dropped or the client shut down
  };
  Kind kind = Kind::broken;
  std::string detail;  // the transport's own words, for diagnostics only; never shown to the page

  friend bool operator==(const TransportError&, const TransportError&) = default;
};

const char* kind_name(TransportError::Kind kind);

// The command code of a failed exchange: "internal" for a request we should never have built, "offline"
// for everything the network did to us.
ErrorCode to_error_code(const TransportError& error);

}  // namespace korvel
