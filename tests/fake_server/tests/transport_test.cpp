// The transport that every client test relies on: TLS with the generated authority, keep-alive, held answers
// and the misbehaviours.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

#include "curl_client.hpp"
#include "fake_server/fake_server.hpp"
#include "test_certificates.hpp"

namespace korvel::fake {
namespace {

using namespace std::chrono_literals;
using testing::CurlClient;
using testing::Reply;
using testing::test_certificates;

// Binary mode keeps the bytes as stored, so two reads compare exactly. A file that cannot be
// opened reads as an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls instead of sleeping a fixed time: the request reaches the server whenever the scheduler lets it.
bool eventually(const std::function<bool()>& condition) {
  // The condition is tested before the deadline, so one that already holds returns at once, and
  // one that never holds gives up after about 5 seconds with false.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Puts the method and the raw query back into the body without JSON escaping, so a test may only
// use queries free of quotes and backslashes.
Response echo(const Request& r) {
  return Response::json(200, "{\"method\":\"" + r.method + "\",\"query\":\"" + r.query + "\"}");
}

TEST(FakeServerTransport, ServesTlsWithTheGeneratedAuthorityOnOneKeptConnection) {
  const TestCertificates& certs = test_certificates();
  const std::string ca_before = read_file(certs.ca_file);
  auto again = TestCertificates::generate(certs.dir);
  ASSERT_TRUE(again) << again.error();
  // The second call runs on the directory that already holds a set. A regenerated authority would
  // differ in its bytes, and clients that had loaded the old file would stop trusting the server.
  EXPECT_EQ(read_file(again->ca_file), ca_before) << "valid certificates must be reused";

  FakeServer server(certs);
  ASSERT_EQ(server.error(), "");
  server.on("GET", "/v1/echo", echo);
  server.on("HEAD", "/v1/echo", echo);
  server.on("POST", "/v1/echo", echo);

  CurlClient client(certs.ca_file);
  const std::string url = server.base_url() + "/echo";
  Reply get = client.send("GET", url + "?nickname=a+b%20c", "", {"X-Probe: One"});
  ASSERT_EQ(get.code, CURLE_OK) << curl_easy_strerror(get.code);
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(get.body, R"({"method":"GET","query":"nickname=a+b%20c"})");
  Reply head = client.send("HEAD", url);
  ASSERT_EQ(head.code, CURLE_OK) << curl_easy_strerror(head.code);
  EXPECT_EQ(head.body, "");
  // Runs the handler directly to learn the length to expect. For HEAD without a query the body is
  // {"method":"HEAD","query":""}, 28 bytes, so the header must read Content-Length: 28.
  Request as_head;
  as_head.method = "HEAD";
  const std::string length = "Content-Length: " + std::to_string(echo(as_head).body.size()) + "\r\n";
  EXPECT_NE(head.head.find(length), std::string::npos)
      << "HEAD declares the body it leaves out: " << head.head;
  Reply post = client.send("POST", url, "{\"a\":1}", {"Content-Type: application/json"});
  ASSERT_EQ(post.code, CURLE_OK) << curl_easy_strerror(post.code);
  // Counted before the later clients connect, as each of those opens a connection of its own.
  EXPECT_EQ(server.connections_accepted(), 1u) << "three requests must share one kept-alive connection";

  // The log is read before the request to /nowhere, so it holds the GET, the HEAD and the POST at
  // indexes 0, 1 and 2.
  const std::vector<Request> log = server.log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].target, "/v1/echo?nickname=a+b%20c");
  EXPECT_EQ(log[0].path, "/v1/echo");
  EXPECT_EQ(log[0].query, "nickname=a+b%20c");
  // Header lookup must ignore case: the name was sent as X-Probe and is found under either
  // spelling, while an absent header reads as empty.
  EXPECT_EQ(log[0].header("x-probe"), "One");
  EXPECT_EQ(log[0].header("X-PROBE"), "One");
  EXPECT_EQ(log[0].header("absent"), "");
  EXPECT_EQ(log[2].method, "POST");
  EXPECT_EQ(log[2].body, "{\"a\":1}");

  Reply missing = client.send("GET", server.base_url() + "/nowhere");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, R"({"error":"not_found"})");

  // The name in the certificate, on a second connection; the system's store alone must not trust it.
  CurlClient by_name(certs.ca_file);
  // A curl resolve entry has the form host:port:address. It pins localhost to the loopback address
  // for this port, so the certificate is checked against the name and no resolver is involved.
  by_name.resolve("localhost:" + std::to_string(server.port()) + ":127.0.0.1");
  EXPECT_EQ(by_name.send("GET", "https://localhost:" + std::to_string(server.port()) + "/v1/echo").code,
            CURLE_OK);
  CurlClient untrusting("");
  EXPECT_EQ(untrusting.send("GET", url).code, CURLE_PEER_FAILED_VERIFICATION);
}

TEST(FakeServerTransport, HeldAnswerWaitsForReleaseWithoutBlockingOthers) {
  FakeServer server(test_certificates());
  // Atomic because the handler may run on another thread than the test, which reads the count
  // while the server is running.
  std::atomic<int> handled{0};
  server.on("GET", "/v1/held", [&](const Request&) {
    ++handled;
    return Response::json(200, "{}");
  });
  server.on("GET", "/v1/free", [](const Request&) { return Response::json(200, "{}"); });
  server.hold("GET", "/v1/held");

  // The send blocks until the answer comes, so it needs its own thread. Without the explicit async
  // policy the call could be deferred until get(), and the request would never arrive to be waited
  // for.
  auto held = std::async(std::launch::async, [&] {
    CurlClient client(test_certificates().ca_file);
    return client.send("GET", server.base_url() + "/held?x=1");
  });
  ASSERT_TRUE(eventually([&] { return server.waiting("GET", "/v1/held") == 1; }));
  EXPECT_EQ(server.log().size(), 1u) << "a held request is logged on arrival";

  CurlClient other(test_certificates().ca_file);
  EXPECT_EQ(other.send("GET", server.base_url() + "/free").status, 200);
  // A zero wait only asks for the state: timeout means that the held call is still running after
  // the other route has been served.
  EXPECT_EQ(held.wait_for(0ms), std::future_status::timeout);
  EXPECT_EQ(handled.load(), 0) << "the handler answers only after the release";

  server.release("GET", "/v1/held");
  Reply reply = held.get();
  EXPECT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(server.waiting("GET", "/v1/held"), 0u);
}

TEST(FakeServerTransport, DestructorDropsHeldRequestsInsteadOfWaiting) {
  auto server = std::make_unique<FakeServer>(test_certificates());
  server->hold("POST", "/v1/auth/login");
  const std::string url = server->base_url() + "/auth/login";
  // The URL is captured by value because the server is destroyed while this thread is still inside
  // send; the lambda must not reach through the server pointer.
  auto held = std::async(std::launch::async, [url] {
    CurlClient client(test_certificates().ca_file);
    return client.send("POST", url, "{}");
  });
  // The request must have arrived before the server goes. Otherwise the client could simply find a
  // closed port, and the test would pass without a held request ever being dropped.
  ASSERT_TRUE(eventually([&] { return server->waiting("POST", "/v1/auth/login") == 1; }));
  server.reset();
  Reply reply = held.get();
  EXPECT_NE(reply.code, CURLE_OK);
  EXPECT_NE(reply.code, CURLE_OPERATION_TIMEDOUT) << "the connection must be dropped, not left hanging";
}

TEST(FakeServerTransport, MisbehavingAnswersFailTheClientAndLeaveTheServerServing) {
  struct Case {
    const char* name;
    Response response;
    std::chrono::milliseconds client_timeout;
    CURLcode expected;
  };
  const std::string body(4000, 'x');
  // Applies one change to a good answer of 4000 bytes, so that each case differs from a working
  // answer in a single field.
  auto with = [&](auto change) {
    Response r = Response::json(200, body);
    change(r);
    return r;
  };
  // The cut case announces 4000 bytes and sends 2000; the longer length announces 8000 and sends
  // 4000. Curl reports both as a partial file once the connection ends. Their 5 second limit keeps
  // a time-out from hiding that result, while the stall of 2000 ms is far beyond its limit of 150
  // ms.
  const Case cases[] = {
      {"cut_mid_body", with([](Response& r) { r.cut_mid_body = true; }), 5000ms, CURLE_PARTIAL_FILE},
      {"longer declared length", with([](Response& r) { r.declared_length = 8000; }), 5000ms,
       CURLE_PARTIAL_FILE},
      {"stall past the time-out", with([](Response& r) { r.stall = 2000ms; }), 150ms,
       CURLE_OPERATION_TIMEDOUT},
  };
  FakeServer server(test_certificates());
  server.on("GET", "/v1/fine", [](const Request&) { return Response::json(200, "{}"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registering the route again must replace the previous case's handler. The handler owns a
    // copy of the response, so it does not depend on the loop variable.
    server.on("GET", "/v1/bad", [response = c.response](const Request&) { return response; });
    CurlClient client(test_certificates().ca_file);
    client.set_timeout(c.client_timeout);
    Reply reply = client.send("GET", server.base_url() + "/bad");
    EXPECT_EQ(reply.code, c.expected) << curl_easy_strerror(reply.code);
    // The bound is the announced length: 8000 where one is declared, otherwise the 4000 bytes of
    // the full body. A cut answer delivers at most 2000 of them.
    EXPECT_LT(reply.body.size(), c.response.declared_length.value_or(body.size())) << "less than announced";
    // The short limit of the stall case would make this check depend on the machine's speed. The
    // same client is reused, so it must also recover from the failed transfer.
    client.set_timeout(5000ms);
    EXPECT_EQ(client.send("GET", server.base_url() + "/fine").status, 200);
  }
}

}  // namespace
}  // namespace korvel::fake
