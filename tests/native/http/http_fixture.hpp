#pragma once
// A fake chat server with a generated authority, a run time, and a client that trusts that authority.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "core/http/http_client.hpp"
#include "core/http/read_body.hpp"
#include "core/runtime/runtime.hpp"
#include "fake_server/fake_server.hpp"

namespace korvel::testing {

const fake::TestCertificates& test_certificates();

// A future needs a default value for its exception path, which a response does not have.
template <class T>
asio::awaitable<std::optional<T>> optional_of(asio::awaitable<T> task) {
  co_return co_await std::move(task);
}

// Starts `task` on `executor`; the future holds its result.
template <class T>
std::future<std::optional<T>> spawn(asio::any_io_executor executor, asio::awaitable<T> task) {
  return asio::co_spawn(executor, optional_of(std::move(task)), asio::use_future);
}

// Runs `task` on `executor` and waits for its result on this thread.
template <class T>
T run_on(asio::any_io_executor executor, asio::awaitable<T> task) {
  return std::move(*spawn(executor, std::move(task)).get());
}

// Polls rather than sleeping a fixed time: requests reach the server whenever the scheduler lets them.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// Status and body of one whole exchange, or the failure's code.
struct Exchange {
  int status = 0;
  std::string body;
};

asio::awaitable<Result<Exchange>> exchange_task(HttpClient& with, HttpRequest request, std::size_t cap);

class HttpFixture : public ::testing::Test {
 protected:
  HttpFixture();

  std::string url(const std::string& path) const { return server.base_url() + path; }
  static HttpRequest get(std::string url);

  // Sends and reads the whole body under `cap`; a transport failure becomes its code.
  Result<Exchange> exchange(HttpRequest request, std::size_t cap = 1 << 20);
  Result<Exchange> exchange_with(HttpClient& with, HttpRequest request, std::size_t cap = 1 << 20);
  Expected<HttpResponse, TransportError> send(HttpRequest request);

  Runtime runtime;
  fake::FakeServer server;
  std::shared_ptr<HttpClient> client;
};

}  // namespace korvel::testing
