/*
 * Backs the tests with shared certificates, a client that trusts them, and blocking wrappers
 * around the client's coroutines. An exchange runs as a task on the run time's command executor:
 * it sends, reads the body under the cap, and turns a failure of either step into an error code.
 * The test thread waits for the result, so these wrappers must not be called from that executor's
 * own threads.
 */
#include "http_fixture.hpp"

#include <cstdlib>
#include <thread>

namespace korvel::testing {

const fake::TestCertificates& test_certificates() {
  // Generated on first use and then shared for the life of the process.
  static const fake::TestCertificates certs = [] {
    auto made = fake::TestCertificates::generate(::testing::TempDir() + "korvel-http-certs");
    if (!made) {
      ADD_FAILURE() << made.error();
      std::abort();
    }
    return *made;
  }();
  return certs;
}

asio::awaitable<Result<Exchange>> exchange_task(HttpClient& with, HttpRequest request, std::size_t cap) {
  auto response = co_await with.send(std::move(request));
  if (!response) co_return fail(to_error_code(response.error()));
  auto body = co_await read_body_limited(*response, cap);
  if (!body) co_return fail(body.error());
  co_return Exchange{response->status(), std::move(*body)};
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // The condition is tested before the deadline, so it gets at least one try even with a limit
    // of zero.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

HttpFixture::HttpFixture() : server(test_certificates()) {
  EXPECT_EQ(server.error(), "");
  auto made = HttpClient::create(runtime.commands(), {.extra_ca_file = test_certificates().ca_file});
  if (!made) {
    ADD_FAILURE() << made.error();
    return;
  }
  client = std::move(*made);
}

HttpRequest HttpFixture::get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

Result<Exchange> HttpFixture::exchange(HttpRequest request, std::size_t cap) {
  return exchange_with(*client, std::move(request), cap);
}

Result<Exchange> HttpFixture::exchange_with(HttpClient& with, HttpRequest request, std::size_t cap) {
  return run_on(runtime.commands(), exchange_task(with, std::move(request), cap));
}

Expected<HttpResponse, TransportError> HttpFixture::send(HttpRequest request) {
  return run_on(runtime.commands(), client->send(std::move(request)));
}

}  // namespace korvel::testing
