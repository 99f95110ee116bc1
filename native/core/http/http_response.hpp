#pragma once
// An answer whose status and headers have arrived; its body is read as it arrives. Dropping it before the end
// of the body gives up the transfer (its connection is closed rather than reused).

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/http/body_chunk.hpp"
#include "core/http/response_head.hpp"

namespace korvel {

namespace asio = boost::asio;

namespace http_detail {
class CurlEngine;
class Transfer;
}  // namespace http_detail

class HttpResponse {
 public:
  HttpResponse(HttpResponse&&) noexcept = default;
  HttpResponse& operator=(HttpResponse&& other) noexcept;
  HttpResponse(const HttpResponse&) = delete;
  HttpResponse& operator=(const HttpResponse&) = delete;
  ~HttpResponse();

  int status() const { return head_.status; }
  const std::vector<std::pair<std::string, std::string>>& headers() const {
    return head_.headers;
  }  // lower-case
  std::optional<std::string_view> header(std::string_view name) const { return head_.header(name); }
  std::optional<std::uint64_t> content_length() const { return head_.content_length; }  // as declared

  // The next piece of the body, nothing once it has ended, or why it broke off (its time-out included).
  // One reader at a time. The task may outlive this object: the transfer is then given up and it fails.
  asio::awaitable<BodyChunk> next_chunk();

  // Gives up the rest of the body at once; later reads fail with "closed".
  void abort();

  // For the client, once the transfer's head is in.
  static HttpResponse make(std::shared_ptr<http_detail::CurlEngine> engine,
                           std::shared_ptr<http_detail::Transfer> transfer);

 private:
  HttpResponse(std::shared_ptr<http_detail::CurlEngine> engine,
               std::shared_ptr<http_detail::Transfer> transfer, ResponseHead head);

  std::shared_ptr<http_detail::CurlEngine> engine_;
  std::shared_ptr<http_detail::Transfer> transfer_;
  ResponseHead head_;
};

}  // namespace korvel
