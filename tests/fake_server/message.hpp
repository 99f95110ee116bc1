#pragma once
// What a test sees of one exchange: the request as it arrived and the answer a handler gives, misbehaviours
// included.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel::fake {

struct Request {
  std::string method;  // "GET", "HEAD", ...
  std::string target;  // raw path and query as sent: "/v1/friends/search?nickname=a+b"
  std::string path;    // target without the query
  std::string query;   // after '?', raw
  std::vector<std::pair<std::string, std::string>> headers;  // names lowercased, in arrival order
  std::string body;

  // The first header of that name (any case), "" when absent.
  std::string header(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Length is added unless misbehaving
  std::string body;

  // Misbehaviours on demand.
  // Send this Content-Length although the body differs; the connection is closed after the body, so that a
  // longer declaration reads as a cut body and a shorter one cannot spill into the next answer.
  std::optional<std::size_t> declared_length;
  bool cut_mid_body = false;           // send the headers and half the body, then drop the connection
  bool chunked = false;                // send the body in chunks, with no length declared before it
  std::chrono::milliseconds stall{0};  // wait this long before answering (past a client's time-out)

  static Response json(int status, std::string body);   // with Content-Type: application/json
  static Response error(int status, std::string code);  // {"error":"<code>"}
  static Response redirect(int status, std::string location);
  static Response empty(int status);  // no body, no Content-Type (204 and the like)
};

// Handlers run on the server's threads, several at a time for different connections: they must be
// thread-safe.
using Handler = std::function<Response(const Request&)>;

}  // namespace korvel::fake
