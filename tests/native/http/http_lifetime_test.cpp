// Requests in flight at once, answers dropped half-read, and a client destroyed under running transfers.

#include <future>
#include <random>
#include <set>

#include "http_fixture.hpp"

namespace korvel::testing {
namespace {

using namespace std::chrono_literals;
using Kind = TransportError::Kind;

// The answer repeats the request's query, so a test can tell whether an answer went to the wrong
// request.
fake::Response echo_query(const fake::Request& r) {
  return fake::Response::json(200, "\"" + r.query + "\"");
}

// At 8 MiB, a reader that takes only a few pieces leaves most of the body outstanding.
fake::Response big(const fake::Request&) {
  return fake::Response::json(200, std::string(8 << 20, 'x'));
}

class HttpLifetimeTest : public HttpFixture {};

TEST_F(HttpLifetimeTest, RequestsFromManyThreadsRunAtOnce) {
  constexpr int kRequests = 6;
  server.on("GET", "/v1/held", echo_query);
  // Requests to this route now wait at the server unanswered until release, which lets the test
  // count how many are there together.
  server.hold("GET", "/v1/held");
  std::vector<std::future<std::optional<Result<Exchange>>>> results;
  for (int i = 0; i < kRequests; ++i) {
    results.push_back(
        spawn(runtime.commands(), exchange_task(*client, get(url("/held?n=" + std::to_string(i))), 1024)));
  }
  // All of them reach the server before any is answered: none waits for another's connection.
  EXPECT_TRUE(eventually([&] { return server.waiting("GET", "/v1/held") == kRequests; }))
      << server.waiting("GET", "/v1/held") << " held";
  server.release("GET", "/v1/held");
  for (int i = 0; i < kRequests; ++i) {
    // The outer optional is filled whenever the task ends without an exception, so it is opened
    // directly; the inner result still needs its check.
    auto got = *results[i].get();
    ASSERT_TRUE(got) << i << ": " << got.error().text();
    EXPECT_EQ(got->body, "\"n=" + std::to_string(i) + "\"");
  }
  // Their connections stay pooled: another round needs no new handshake.
  const auto accepted = server.connections_accepted();
  EXPECT_LE(accepted, static_cast<std::size_t>(kRequests));
  std::vector<std::future<std::optional<Result<Exchange>>>> again;
  for (int i = 0; i < 3; ++i) {
    again.push_back(spawn(runtime.commands(), exchange_task(*client, get(url("/held?again")), 1024)));
  }
  for (auto& f : again)
    EXPECT_TRUE(*f.get());
  // The route is no longer held, and three requests after a round of six find idle connections to
  // use.
  EXPECT_EQ(server.connections_accepted(), accepted);
}

// `sending` is the client's send, made while the client is surely alive.
asio::awaitable<Result<std::size_t>> read_a_little(
    asio::awaitable<Expected<HttpResponse, TransportError>> sending, int chunks) {
  // The send was created by the caller but starts running only when awaited here, which may be
  // after the client has gone; it then ends with an error value.
  auto response = co_await std::move(sending);
  if (!response) co_return fail(to_error_code(response.error()));
  std::size_t read = 0;
  for (int i = 0; i < chunks; ++i) {
    auto chunk = co_await response->next_chunk();
    // An error in the body ends the loop just as the end of the body does. Only a missing head
    // makes this task fail.
    if (!chunk || !chunk->has_value()) break;
    read += (*chunk)->size();
  }
  co_return read;  // the response goes here, its body unread
}

TEST_F(HttpLifetimeTest, DroppingAnAnswerEarlyGivesUpOnlyThatTransfer) {
  server.on("GET", "/v1/big", big);
  server.on("GET", "/v1/small", echo_query);
  // With 0 the answer is dropped before any read, with 1 and 5 in the middle of the body. The
  // small request after each must still get its own answer.
  for (int chunks : {0, 1, 5}) {
    auto read = run_on(runtime.commands(), read_a_little(client->send(get(url("/big"))), chunks));
    ASSERT_TRUE(read) << read.error().text();
    auto next = exchange(get(url("/small?after=" + std::to_string(chunks))));
    ASSERT_TRUE(next) << chunks << ": " << next.error().text();
    EXPECT_EQ(next->body, "\"after=" + std::to_string(chunks) + "\"");
  }
}

TEST_F(HttpLifetimeTest, DestroyingTheClientEndsItsTransfers) {
  server.on("GET", "/v1/held", echo_query);
  server.on("GET", "/v1/big", big);
  server.hold("GET", "/v1/held");

  // One answer half-read, and three requests still waiting for their heads.
  auto half_read = send(get(url("/big")));
  ASSERT_TRUE(half_read) << half_read.error().detail;
  auto first = run_on(runtime.commands(), half_read->next_chunk());
  ASSERT_TRUE(first && first->has_value());
  std::vector<std::future<std::optional<Expected<HttpResponse, TransportError>>>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(spawn(runtime.commands(), client->send(get(url("/held")))));
  }
  // Waits until the three requests are at the server, so that the reset below hits sends in
  // progress and not ones still to start.
  ASSERT_TRUE(eventually([&] { return server.waiting("GET", "/v1/held") == 3; }));

  client.reset();
  for (auto& f : waiting) {
    ASSERT_EQ(f.wait_for(3s), std::future_status::ready) << "a send outlived its client";
    auto response = std::move(*f.get());
    ASSERT_FALSE(response);
    // The sends end with the kind for a closed client, not with a time-out or a connection error.
    EXPECT_EQ(response.error().kind, Kind::closed);
  }
  // The response outlives its client and must still be readable without hanging. The cap of 64 MiB
  // is above the 8 MiB body, so the error cannot come from the cap.
  auto rest = run_on(runtime.commands(), read_body_limited(*half_read, 64 << 20));
  ASSERT_FALSE(rest);
  EXPECT_EQ(rest.error(), std::string_view("offline"));
  // Released only after the checks, so no late answer could have been what ended the waiting
  // sends.
  server.release("GET", "/v1/held");
}

TEST_F(HttpLifetimeTest, ManyClientsComeAndGoUnderLoad) {
  // Clients torn down at random points of their exchanges: nothing may crash, hang or leak.
  server.on("GET", "/v1/big", big);
  server.on("GET", "/v1/small", echo_query);
  // A fixed seed gives the same series of delays on each run; the timing of the threads still
  // varies.
  std::mt19937 random(3);
  for (int round = 0; round < 8; ++round) {
    auto made = HttpClient::create(runtime.commands(), {.extra_ca_file = test_certificates().ca_file});
    ASSERT_TRUE(made) << made.error();
    auto c = std::move(*made);
    std::vector<std::future<std::optional<Result<std::size_t>>>> running;
    // Even numbers fetch the small answer and odd ones the big, two of each per round. The limit
    // of 1000 pieces lets a reader go on until its body ends or the client goes.
    for (int i = 0; i < 4; ++i) {
      running.push_back(
          spawn(runtime.commands(), read_a_little(c->send(get(url(i % 2 ? "/big" : "/small"))), 1000)));
    }
    // Between 0 and 29 ms, so the reset may fall before, during or after the handshakes and
    // transfers.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
    c.reset();
    for (auto& f : running)
      ASSERT_EQ(f.wait_for(5s), std::future_status::ready) << "round " << round;
  }
}

}  // namespace
}  // namespace korvel::testing
