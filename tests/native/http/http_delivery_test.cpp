// How an answer reaches its reader: whole with its head when it is small, in pieces when it is not, given up
// on demand, and a head that is an answer although its body then breaks off.

#include <future>

#include "http_fixture.hpp"

namespace korvel::testing {
namespace {

using namespace std::chrono_literals;
using Kind = TransportError::Kind;

// Every position holds a different byte sequence, so that a lost, doubled or reordered piece shows.
std::string numbered(std::size_t size) {
  std::string bytes;
  bytes.reserve(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes.push_back(static_cast<char>((i * 7 + i / 251) % 256));
  return bytes;
}

struct Pieces {
  std::string body;
  bool ended_twice = false;  // a read after the end gives the end again
};

asio::awaitable<Result<Pieces>> read_in_pieces(HttpResponse& response) {
  Pieces got;
  for (;;) {
    auto chunk = co_await response.next_chunk();
    if (!chunk) co_return fail(to_error_code(chunk.error()));
    if (!chunk->has_value()) break;
    got.body += **chunk;
  }
  auto again = co_await response.next_chunk();
  got.ended_twice = again && !again->has_value();
  co_return got;
}

asio::awaitable<BodyChunk> give_up_after(HttpResponse& response, int reads) {
  for (int i = 0; i < reads; ++i)
    (void)co_await response.next_chunk();
  response.abort();
  co_return co_await response.next_chunk();
}

// `sending` is the client's send, made while the client is surely alive.
asio::awaitable<Result<std::string>> whole_answer(
    asio::awaitable<Expected<HttpResponse, TransportError>> sending) {
  auto response = co_await std::move(sending);
  if (!response) co_return fail(to_error_code(response.error()));
  co_return co_await read_body_limited(*response, 1024);
}

class HttpDeliveryTest : public HttpFixture {
 protected:
  void serve(int status, std::string body) {
    server.on("GET", "/v1/body", [status, body = std::move(body)](const fake::Request&) {
      return fake::Response::json(status, body);
    });
  }
};

TEST_F(HttpDeliveryTest, EveryBodySizeArrivesWholeOnOneConnection) {
  // Small ones come with their head, the others in pieces past the first and past the client's buffer.
  for (std::size_t size : {0u, 1u, 300u, 16384u, 65536u, 65537u, 3u << 20}) {
    const std::string sent = numbered(size);
    serve(size % 2 ? 404 : 200, sent);
    auto response = send(get(url("/body")));
    ASSERT_TRUE(response) << size << ": " << response.error().detail;
    EXPECT_EQ(response->status(), size % 2 ? 404 : 200) << size;
    auto got = run_on(runtime.commands(), read_in_pieces(*response));
    ASSERT_TRUE(got) << size << ": " << got.error().text();
    EXPECT_TRUE(got->body == sent) << size << ": " << got->body.size() << " bytes came";
    EXPECT_TRUE(got->ended_twice) << size;
  }
  EXPECT_EQ(server.connections_accepted(), 1u) << "a read answer must leave its connection pooled";
}

TEST_F(HttpDeliveryTest, AGivenUpAnswerReadsAsClosedAndSparesTheNextRequest) {
  for (std::size_t size : {300u, 4u << 20}) {
    for (int reads : {0, 1}) {
      const std::string what = std::to_string(size) + " bytes, " + std::to_string(reads) + " read first";
      serve(200, numbered(size));
      auto response = send(get(url("/body")));
      ASSERT_TRUE(response) << what << ": " << response.error().detail;
      auto after = run_on(runtime.commands(), give_up_after(*response, reads));
      ASSERT_FALSE(after) << what;
      EXPECT_EQ(after.error().kind, Kind::closed) << what;

      serve(200, "\"next\"");
      auto next = exchange(get(url("/body")));
      ASSERT_TRUE(next) << what << ": " << next.error().text();
      EXPECT_EQ(next->body, "\"next\"") << what;
    }
  }
}

TEST_F(HttpDeliveryTest, AHeadIsAnAnswerThoughItsBodyBreaksOffRightAfter) {
  for (int status : {200, 401, 500}) {
    server.on("GET", "/v1/broken", [status](const fake::Request&) {
      auto r = fake::Response::json(status, numbered(600));
      r.cut_mid_body = true;
      return r;
    });
    auto response = send(get(url("/broken")));
    ASSERT_TRUE(response) << status << ": " << response.error().detail;
    EXPECT_EQ(response->status(), status);
    auto body = run_on(runtime.commands(), read_body_limited(*response, 1 << 20));
    ASSERT_FALSE(body) << status;
    EXPECT_EQ(body.error(), std::string_view("offline")) << status;
  }
}

TEST_F(HttpDeliveryTest, SendsStillQueuedWhenTheClientGoesEndAtOnce) {
  serve(200, "\"ok\"");
  std::vector<std::future<std::optional<Result<std::string>>>> queued;
  for (int i = 0; i < 24; ++i)
    queued.push_back(spawn(runtime.commands(), whole_answer(client->send(get(url("/body"))))));
  client.reset();
  for (auto& f : queued) {
    ASSERT_EQ(f.wait_for(3s), std::future_status::ready) << "a queued send outlived its client";
    auto got = *f.get();
    // Either it was answered before the client went, or it ends as the client's end says.
    if (got) {
      EXPECT_EQ(*got, "\"ok\"");
    } else {
      EXPECT_EQ(got.error(), std::string_view("offline"));
    }
  }
}

}  // namespace
}  // namespace korvel::testing
