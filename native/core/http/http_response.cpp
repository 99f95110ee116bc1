#include "core/http/http_response.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/http/curl_engine.hpp"
#include "core/http/transfer.hpp"

namespace korvel {

HttpResponse::HttpResponse(std::shared_ptr<http_detail::CurlEngine> engine,
                           std::shared_ptr<http_detail::Transfer> transfer, ResponseHead head)
    : engine_(std::move(engine)), transfer_(std::move(transfer)), head_(std::move(head)) {}

HttpResponse& HttpResponse::operator=(HttpResponse&& other) noexcept {
  if (this != &other) {
    abort();
    engine_ = std::move(other.engine_);
    transfer_ = std::move(other.transfer_);
    head_ = std::move(other.head_);
  }
  return *this;
}

HttpResponse::~HttpResponse() {
  abort();
}

void HttpResponse::abort() {
  // A transfer whose body came whole with its head is done already: there is nothing to give up.
  if (transfer_ && !transfer_->early_body_whole()) engine_->abort(std::move(transfer_));
  transfer_.reset();
}

HttpResponse HttpResponse::make(std::shared_ptr<http_detail::CurlEngine> engine,
                                std::shared_ptr<http_detail::Transfer> transfer) {
  ResponseHead head = transfer->head();
  return HttpResponse(std::move(engine), std::move(transfer), std::move(head));
}

namespace {

asio::awaitable<BodyChunk> at_hand(BodyChunk chunk) {
  co_return chunk;
}

asio::awaitable<BodyChunk> next_chunk_of(std::shared_ptr<http_detail::CurlEngine> engine,
                                         std::shared_ptr<http_detail::Transfer> transfer) {
  if (!transfer) co_return fail(TransportError{TransportError::Kind::closed, "the response was given up"});
  // A named initiation: GCC 12 mishandles a capturing lambda temporary inside a co_await expression.
  auto ask = [&](auto handler) {
    engine->next_chunk(transfer, http_detail::Completion<BodyChunk>(std::move(handler), engine->callers()));
  };
  BodyChunk chunk = co_await asio::async_initiate<decltype(asio::use_awaitable), void(BodyChunk)>(
      std::move(ask), asio::use_awaitable);
  co_return chunk;
}

}  // namespace

asio::awaitable<BodyChunk> HttpResponse::next_chunk() {
  // Not a coroutine itself: what it needs is taken now, so the task does not depend on this object. What
  // came with the head is read first, and without a hand-off.
  if (transfer_) {
    if (auto early = transfer_->take_early_bytes())
      return at_hand(std::optional<std::string>(std::move(*early)));
    if (transfer_->early_body_whole()) return at_hand(std::optional<std::string>());
  }
  return next_chunk_of(engine_, transfer_);
}

}  // namespace korvel
