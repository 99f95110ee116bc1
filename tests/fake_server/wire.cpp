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
  r.path = r.target.substr(0, question);
  if (question != std::string::npos) r.query = r.target.substr(question + 1);
  for (const auto& field : message) {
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
  const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status)));
  return reason.starts_with("<") ? std::string("Unknown") : std::string(reason);
}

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
  if (response.declared_length) {
    out += "Content-Length: " + std::to_string(*response.declared_length) + "\r\n";
  } else if (may_have_body && !has_header(response, "content-length")) {
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  if (close && !has_header(response, "connection")) out += "Connection: close\r\n";
  out += "\r\n";
  if (may_have_body && !head_request) {
    const std::size_t sent = response.cut_mid_body ? response.body.size() / 2 : response.body.size();
    out.append(response.body, 0, sent);
  }
  return out;
}

}  // namespace korvel::fake
