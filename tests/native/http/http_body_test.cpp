// Bodies: read whole under a cap, streamed to a slow reader without piling up, and failing as "offline" when
// the server breaks them off or the request's time-out runs out while they are read.

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <cstring>

#include "http_fixture.hpp"

namespace korvel::testing {
namespace {

using namespace std::chrono_literals;

// Bytes of every value, so that a lost, doubled or reordered piece shows.
std::string pattern(std::size_t size) {
  // The generator is a xorshift over a 64-bit state that starts at a fixed non-zero value, so the
  // same size gives the same bytes on each call, and a shorter pattern is a prefix of a longer
  // one. Size 0 skips the loop and gives an empty string.
  std::string bytes(size, '\0');
  std::uint64_t x = 88172645463325252ull;
  for (std::size_t i = 0; i < size; i += sizeof x) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The last step copies only what is left: for 16385 bytes the loop runs 2049 times and the
    // final copy writes a single byte, so nothing lands past the end of the string.
    std::memcpy(bytes.data() + i, &x, std::min(sizeof x, size - i));
  }
  return bytes;
}

asio::awaitable<void> pause_for(std::chrono::milliseconds time) {
  asio::steady_timer timer(co_await asio::this_coro::executor, time);
  co_await timer.async_wait(asio::use_awaitable);
}

class HttpBodyTest : public HttpFixture {
 protected:
  // Serves `body` with `status` at /v1/body, replacing what was there.
  void serve(int status, std::string body) {
    // The handler owns its copy of the body, because it runs after this call has returned. It
    // hands out a copy per request, so one call can serve several requests.
    server.on("GET", "/v1/body", [status, body = std::move(body)](const fake::Request&) {
      return fake::Response::json(status, body);
    });
  }
};

TEST_F(HttpBodyTest, CapAcceptsExactlyItsSizeWhateverTheStatus) {
  constexpr std::size_t kSmall = 16384;
  constexpr std::size_t kLarge = 2097152;
  struct Case {
    int status;
    std::size_t size;
    std::size_t cap;
    bool fits;
  };
  // The sizes sit in pairs on either side of the cap: 16384 bytes under a cap of 16384 fit, 16385
  // do not. A cap of 0 still accepts an empty body, and the 404 rows show that an error status
  // gets neither more nor less room.
  const Case cases[] = {
      {200, kSmall, kSmall, true},
      {200, kSmall + 1, kSmall, false},
      {404, kSmall, kSmall, true},
      {404, kSmall + 1, kSmall, false},
      {200, 0, kSmall, true},
      {200, 0, 0, true},
      {200, 1, 0, false},
      {200, kLarge, kLarge, true},
      {200, kLarge + 1, kLarge, false},
  };
  for (const Case& c : cases) {
    const std::string body = pattern(c.size);
    serve(c.status, body);
    auto got = exchange(get(url("/body")), c.cap);
    const std::string what = std::to_string(c.status) + " with " + std::to_string(c.size) + " bytes under " +
                             std::to_string(c.cap);
    if (c.fits) {
      ASSERT_TRUE(got) << what << ": " << got.error().text();
      EXPECT_EQ(got->status, c.status) << what;
      // Compared inside EXPECT_TRUE, so a mismatch does not print up to 2 MiB of raw bytes.
      EXPECT_TRUE(got->body == body) << what;
    } else {
      ASSERT_FALSE(got) << what;
      // A body over the cap is reported as "internal", which keeps it apart from the "offline" of
      // a broken transfer.
      EXPECT_EQ(got.error(), std::string_view("internal")) << what;
    }
  }
}

TEST_F(HttpBodyTest, EmptyAnswersHaveAnEmptyBody) {
  server.on("POST", "/v1/none", [](const fake::Request&) { return fake::Response::empty(204); });
  serve(200, "");
  HttpRequest no_content = get(url("/none"));
  no_content.method = "POST";
  // The 204 has no body by definition, the 200 has one of length zero; both must end in an empty
  // string and not in an error.
  for (HttpRequest request : {get(url("/body")), no_content}) {
    auto got = exchange(request, 16384);
    ASSERT_TRUE(got) << request.url << ": " << got.error().text();
    EXPECT_EQ(got->body, "");
  }
}

TEST_F(HttpBodyTest, OverTheCapStopsReadingAndDropsTheConnection) {
  serve(200, pattern(16 << 20));
  const auto started = std::chrono::steady_clock::now();
  // The cap is 1 KiB against 16 MiB on offer, so the reader has to give up with nearly the whole
  // body outstanding.
  auto got = exchange(get(url("/body")), 1024);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), std::string_view("internal"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);

  // The half-read connection cannot carry another answer: the next request gets a new one, and works.
  serve(200, "\"next\"");
  auto next = exchange(get(url("/body")));
  ASSERT_TRUE(next) << next.error().text();
  EXPECT_EQ(next->body, "\"next\"");
  EXPECT_EQ(server.connections_accepted(), 2u);
}

TEST_F(HttpBodyTest, DeclaredLengthOverTheCapIsSeenBeforeReading) {
  constexpr std::size_t kCap = 8388608;
  // Only the head is asked here; the body is never read, and the response is dropped at the end of
  // each pass. A length equal to the cap does not count as more.
  for (std::size_t size : {kCap, kCap + 1}) {
    serve(200, pattern(size));
    auto response = send(get(url("/body")));
    ASSERT_TRUE(response) << response.error().detail;
    EXPECT_EQ(declares_more_than(*response, kCap), size > kCap) << size;
  }
}

TEST_F(HttpBodyTest, BrokenBodiesAreOffline) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*misbehave)(fake::Response&);
  };
  const Case cases[] = {
      {"cut mid-body", [](fake::Response& r) { r.cut_mid_body = true; }},
      {"shorter than declared", [](fake::Response& r) { r.declared_length = r.body.size() + 100; }},
  };
  for (const Case& c : cases) {
    // The handler refers to the case instead of copying it, so this route may be requested only
    // while the table lives. Each pass replaces the handler before its exchange.
    server.on("GET", "/v1/broken", [&c](const fake::Request&) {
      auto r = fake::Response::json(200, pattern(200000));
      c.misbehave(r);
      return r;
    });
    // The cap of 1 MiB is well above the 200000 bytes, so the failure can come only from the
    // broken transfer.
    auto got = exchange(get(url("/broken")), 1 << 20);
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error(), std::string_view("offline")) << c.what;
  }
}

asio::awaitable<Result<std::size_t>> largest_chunk_after_a_nap(HttpClient& client, HttpRequest request,
                                                               std::string* body) {
  auto response = co_await client.send(std::move(request));
  if (!response) co_return fail(to_error_code(response.error()));
  // Everything the server sends arrives meanwhile; none of it may pile up beyond the reader's pace.
  co_await pause_for(300ms);
  std::size_t largest = 0;
  for (int n = 0;; ++n) {
    auto chunk = co_await response->next_chunk();
    if (!chunk) co_return fail(to_error_code(chunk.error()));
    // A chunk has three outcomes: an error, an empty optional for the end of the body, or a piece
    // of it.
    if (!chunk->has_value()) break;
    largest = std::max(largest, (*chunk)->size());
    *body += **chunk;
    // Short naps after pieces 0, 16, 32 and so on keep the reader slow throughout, not just at the
    // start.
    if (n % 16 == 0) co_await pause_for(1ms);
  }
  co_return largest;
}

TEST_F(HttpBodyTest, ASlowReaderHoldsBackTheTransfer) {
  const std::string sent = pattern(6 << 20);
  serve(200, sent);
  std::string body;
  auto largest = run_on(runtime.commands(), largest_chunk_after_a_nap(*client, get(url("/body")), &body));
  ASSERT_TRUE(largest) << largest.error().text();
  EXPECT_LE(*largest, 256u * 1024) << "the client buffered past its limit instead of pausing";
  EXPECT_TRUE(body == sent) << "the body changed on its way: " << body.size() << " of " << sent.size();
}

asio::awaitable<Result<std::string>> read_with_a_long_nap(HttpClient& client, HttpRequest request) {
  auto response = co_await client.send(std::move(request));
  // This text differs from "offline" on purpose of the check: a time-out before the head must not
  // pass for one during the body.
  if (!response) co_return fail(std::string_view("the head did not arrive in time"));
  auto first = co_await response->next_chunk();
  if (!first) co_return fail(to_error_code(first.error()));
  co_await pause_for(2500ms);
  co_return co_await read_body_limited(*response, 64 << 20);
}

TEST_F(HttpBodyTest, TheRequestTimeOutCoversReadingTheBody) {
  serve(200, pattern(16 << 20));
  HttpRequest request = get(url("/body"));
  // One second is enough for the head but runs out during the 2.5 second nap. The reader's cap of
  // 64 MiB exceeds the 16 MiB body, so it cannot end the read first.
  request.timeout = 1s;
  auto got = run_on(runtime.commands(), read_with_a_long_nap(*client, request));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), std::string_view("offline"));
}

}  // namespace
}  // namespace korvel::testing
