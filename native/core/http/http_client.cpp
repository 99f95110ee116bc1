#include "core/http/http_client.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/http/curl_engine.hpp"
#include "core/http/request_check.hpp"
#include "core/http/transfer.hpp"
#include "core/http/trust_store.hpp"

namespace korvel {

Expected<std::shared_ptr<HttpClient>, std::string> HttpClient::create(asio::any_io_executor executor,
                                                                      Options options) {
  auto trust = http_detail::TrustStore::create(options.extra_ca_file);
  if (!trust) return fail(std::move(trust).error());
  auto engine = http_detail::CurlEngine::create(executor, std::move(*trust));
  if (!engine) return fail(std::move(engine).error());
  return std::shared_ptr<HttpClient>(new HttpClient(std::move(*engine)));
}

HttpClient::~HttpClient() {
  engine_->shutdown();
}

namespace {

asio::awaitable<Expected<HttpResponse, TransportError>> send_on(
    std::shared_ptr<http_detail::CurlEngine> engine, HttpRequest request) {
  if (auto checked = check_request(request); !checked) co_return fail(std::move(checked).error());
  std::shared_ptr<http_detail::Transfer> transfer;
  // A named initiation: GCC 12 mishandles a capturing lambda temporary inside a co_await expression.
  auto start = [&](auto handler) {
    transfer = std::make_shared<http_detail::Transfer>(
        std::move(request),
        http_detail::Completion<http_detail::HeadResult>(std::move(handler), engine->callers()));
    engine->start(transfer);
  };
  http_detail::HeadResult head =
      co_await asio::async_initiate<decltype(asio::use_awaitable), void(http_detail::HeadResult)>(
          std::move(start), asio::use_awaitable);
  if (head) co_return fail(std::move(*head));
  co_return HttpResponse::make(std::move(engine), std::move(transfer));
}

}  // namespace

asio::awaitable<Expected<HttpResponse, TransportError>> HttpClient::send(HttpRequest request) {
  // Not a coroutine itself: the engine is taken now, while the caller surely holds the client, and the task
  // stays sound if the client is destroyed before or while it runs.
  return send_on(engine_, std::move(request));
}

}  // namespace korvel
