/*
 * Converts a parsed Beast request into the plain form that handlers and logs read, and a handler's
 * response into the exact bytes to send. On the way out the status decides first whether a body is
 * possible, then one framing is chosen (chunked, declared length or real length), and the body
 * follows, whole or cut. The headers announce the full body even when less is sent, which is what
 * makes a misbehaviour visible to the client. Nothing here touches a socket or keeps state.
 */
#include "fake_server/wire.hpp"

#include <boost/beast/http/status.hpp>

#include "fake_server/text.hpp"

namespace korvel::fake {
namespace http = boost::beast::http;

Request to_request(const http::request<http::string_body>& message) {
  Request r;
  r.method = std::string(message.method_string());
  r.target = std::string(message.target());
  const auto question = r.target.find('?');
  // Without a question mark the position is npos and the path is the whole target.
  // "/v1/echo?nickname=a+b%20c" splits into "/v1/echo" and "nickname=a+b%20c"; nothing is
  // percent-decoded, so tests see what the client sent.
  r.path = r.target.substr(0, question);
  if (question != std::string::npos) r.query = r.target.substr(question + 1);
  for (const auto& field : message) {
    // Names are stored in lower case for lookup. Repeated headers stay separate entries in the
    // order received.
    r.headers.emplace_back(to_lower(field.name_string()), std::string(field.value()));
  }
  r.body = message.body();
  return r;
}

namespace {

bool status_has_body(int status) {
  return status >= 200 && status != 204 && status != 304;
}

std::string reason_of(int status) {
  // Beast describes a status it does not know with a text in angle brackets, which is replaced so
  // the status line stays ordinary.
  const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status)));
  return reason.starts_with("<") ? std::string("Unknown") : std::string(reason);
}

// Pieces of the body as chunked transfer coding frames them; the last chunk only once the body is whole.
void append_chunked(std::string& out, std::string_view body, bool whole) {
  constexpr std::size_t kChunk = 256 * 1024;
  static constexpr char kHex[] = "0123456789abcdef";
  // A body of 300000 bytes goes out as two chunks with the hex sizes 40000 and 93e0 (262144 and
  // 37856 bytes). An empty body makes no round at all, which matters because a chunk of size zero
  // means the end.
  for (std::size_t at = 0; at < body.size(); at += kChunk) {
    const std::string_view piece = body.substr(at, kChunk);
    std::string size;
    for (std::size_t n = piece.size(); n > 0; n /= 16)
      size.insert(size.begin(), kHex[n % 16]);
    out += size + "\r\n";
    out += piece;
    out += "\r\n";
  }
  if (whole) out += "0\r\n\r\n";
}

// Only the stored name is lowered, so the caller must pass a name already in lower case.
bool has_header(const Response& response, std::string_view lower_name) {
  for (const auto& [name, value] : response.headers) {
    if (to_lower(name) == lower_name) return true;
  }
  return false;
}

}  // namespace

std::string serialize_response(const Response& response, bool head_request, bool close) {
  const bool may_have_body = status_has_body(response.status);
  std::string out;
  out.reserve(256 + response.body.size());
  out += "HTTP/1.1 " + std::to_string(response.status) + " " + reason_of(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers)
    out += name + ": " + value + "\r\n";
  // The order is a priority: chunked framing excludes a length, and a declared length beats the
  // real one. A declared length is also written for statuses without a body. The computed length
  // steps aside when the handler has set its own header.
  if (response.chunked && may_have_body) {
    out += "Transfer-Encoding: chunked\r\n";
  } else if (response.declared_length) {
    out += "Content-Length: " + std::to_string(*response.declared_length) + "\r\n";
  } else if (may_have_body && !has_header(response, "content-length")) {
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  // HTTP/1.1 keeps a connection open by default, so only closing needs to be announced.
  if (close && !has_header(response, "connection")) out += "Connection: close\r\n";
  out += "\r\n";
  if (may_have_body && !head_request) {
    // Integer division rounds down: 4001 bytes leave 2000, and a single byte leaves none. A cut
    // chunked body also lacks its final zero chunk, so the client can tell that it is incomplete.
    const std::size_t sent = response.cut_mid_body ? response.body.size() / 2 : response.body.size();
    if (response.chunked) {
      append_chunked(out, std::string_view(response.body).substr(0, sent), !response.cut_mid_body);
    } else {
      out.append(response.body, 0, sent);
    }
  }
  return out;
}

}  // namespace korvel::fake
