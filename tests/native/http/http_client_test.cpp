// What every exchange relies on: methods and bodies as sent, one kept connection, answers handed back as they
// are, no proxy, certificates checked, failures as transport errors.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <vector>

#include "http_fixture.hpp"

namespace korvel::testing {
namespace {

using namespace std::chrono_literals;
using Kind = TransportError::Kind;

// A loopback port with nobody listening: bound once by us, then closed.
std::uint16_t dead_port() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The port stays 0 from the initialiser, which makes the kernel choose a free one at bind;
  // getsockname then tells which.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // The length goes in as the room available and comes back as the size written, so it has to be
  // set before the call.
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  // The address holds the port in network byte order, while callers put it into a URL as a number.
  return ntohs(addr.sin_port);
}

// A loopback listener that completes TCP handshakes in the kernel and never says a word.
class SilentListener {
 public:
  // Nothing ever calls accept: connections wait in the backlog, so a client sees its TCP
  // connection succeed and then gets no reply to its TLS greeting.
  SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // Known only after bind, since port 0 asked the kernel to choose.
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  std::uint16_t port() const { return port_; }

 private:
  // Owned by this object from construction until the destructor closes it, which also ends the
  // connections left in the backlog.
  int fd_;
  std::uint16_t port_ = 0;
};

// Sets proxy variables for one test and puts back what was there.
class ProxyEnvironment {
 public:
  explicit ProxyEnvironment(const std::string& proxy) {
    for (const char* name : kNames) {
      const char* old = std::getenv(name);
      // The old value is copied before setenv runs, because the pointer from getenv may not
      // survive a change of the environment. An empty optional means the variable was unset, which
      // the destructor must restore differently from an empty value.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(name, proxy.c_str(), 1);
    }
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
  }
  ~ProxyEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY",
                                           "all_proxy"};
  // The names are pointers to the literals in kNames, which outlive any instance; only the values
  // need copies.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

fake::Response echo(const fake::Request& r) {
  // The content type and the expect header are spelled out even when absent, so a header the
  // client added by itself changes the text and fails the comparison.
  std::string text = r.method + " " + r.target + " type=" + r.header("content-type") +
                     " expect=" + r.header("expect") + " probe=" + r.header("x-probe") + " body=" + r.body;
  return fake::Response::json(200, text);
}

class HttpClientTest : public HttpFixture {};

TEST_F(HttpClientTest, SendsEachMethodAsGivenOverOneKeptConnection) {
  server.on_prefix("GET", "/v1/echo", echo);
  server.on_prefix("POST", "/v1/echo", echo);
  server.on_prefix("PATCH", "/v1/echo", echo);
  server.on_prefix("HEAD", "/v1/echo", echo);

  struct Case {
    std::string method;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string expected;
  };
  // A POST over 1 MiB would bring an "Expect: 100-continue" round trip, and a body without a type a form
  // type: neither is ours to add.
  const std::string big(3 << 19, 'b');
  // The big body is 3 << 19 = 1572864 bytes, one and a half MiB, which puts it past the 1 MiB
  // mark. The empty POST must go out without a content type, and the HEAD row expects no body
  // although the handler returns a text.
  const Case cases[] = {
      {"GET", "", {{"X-Probe", "one"}}, "GET /v1/echo?q=a+b type= expect= probe=one body="},
      {"POST",
       "{\"a\":1}",
       {{"Content-Type", "application/json"}},
       "POST /v1/echo?q=a+b type=application/json expect= probe= body={\"a\":1}"},
      {"POST", "", {}, "POST /v1/echo?q=a+b type= expect= probe= body="},
      {"PATCH", "{\"b\":2}", {}, "PATCH /v1/echo?q=a+b type= expect= probe= body={\"b\":2}"},
      {"POST", big, {}, "POST /v1/echo?q=a+b type= expect= probe= body=" + big},
      {"HEAD", "", {}, ""},
  };
  for (const Case& c : cases) {
    HttpRequest request = get(url("/echo?q=a+b"));
    request.method = c.method;
    request.body = c.body;
    request.headers = c.headers;
    // The echo of the big body is larger than the default cap of 1 MiB, so this call needs a
    // higher one.
    auto got = exchange(request, 4 << 20);
    ASSERT_TRUE(got) << c.method << ": " << got.error().text();
    EXPECT_EQ(got->status, 200) << c.method;
    EXPECT_EQ(got->body, c.expected) << c.method;
  }
  // Six exchanges in a row share the connection, which requires each answer to be read to its end
  // before the next request starts.
  EXPECT_EQ(server.connections_accepted(), 1u) << "sequential requests must reuse one connection";
}

TEST_F(HttpClientTest, HandsBackTheHeadOfAnyStatus) {
  server.on("GET", "/v1/created", [](const fake::Request&) {
    auto r = fake::Response::json(201, "{}");
    r.headers.emplace_back("X-Mixed-Case", "Value");
    return r;
  });
  auto response = send(get(url("/created")));
  ASSERT_TRUE(response) << response.error().detail;
  EXPECT_EQ(response->status(), 201);
  // The name is looked up in lower case although the server sent it in mixed case; the value keeps
  // its capitals.
  EXPECT_EQ(response->header("x-mixed-case"), std::optional<std::string_view>("Value"));
  // The body "{}" is two bytes long, and the length is available from the head before any of the
  // body is read.
  EXPECT_EQ(response->content_length(), std::optional<std::uint64_t>(2));
  bool lower = true;
  for (const auto& [name, value] : response->headers()) {
    for (char c : name)
      lower = lower && !(c >= 'A' && c <= 'Z');
  }
  EXPECT_TRUE(lower) << "header names are handed over lower-cased";
}

TEST_F(HttpClientTest, DoesNotFollowRedirects) {
  // Counts visits to the redirect's target. The handler reaches it by reference and may run on
  // another thread than the test, hence the atomic.
  std::atomic<int> target_hits{0};
  server.on("GET", "/v1/target", [&](const fake::Request&) {
    ++target_hits;
    return fake::Response::json(200, "{}");
  });
  for (int status : {301, 302, 307, 308}) {
    server.on("GET", "/v1/moved", [status](const fake::Request&) {
      auto r = fake::Response::redirect(status, "/v1/target");
      // The redirect carries a body of its own, so the test can tell that the caller got this very
      // answer and not the target's.
      r.body = R"({"error":"moved"})";
      return r;
    });
    auto got = exchange(get(url("/moved")));
    ASSERT_TRUE(got) << status << ": " << got.error().text();
    EXPECT_EQ(got->status, status);
    EXPECT_EQ(got->body, R"({"error":"moved"})");
  }
  EXPECT_EQ(target_hits.load(), 0);
  // Four statuses, four requests in the log: neither a followed redirect nor a repeated request is
  // hidden.
  EXPECT_EQ(server.log().size(), 4u);
}

TEST_F(HttpClientTest, IgnoresProxyEnvironmentVariables) {
  server.on("GET", "/v1/direct",
            [](const fake::Request&) { return fake::Response::json(200, "\"direct\""); });
  // The proxy address has no listener, so a client that obeyed the variables would fail to connect
  // instead of reaching the server. The variables stay set until the end of the test, over both
  // exchanges.
  ProxyEnvironment env("http://127.0.0.1:" + std::to_string(dead_port()));
  // A fresh client as well: environment read at construction must not matter either.
  auto fresh = HttpClient::create(runtime.commands(), {.extra_ca_file = test_certificates().ca_file});
  ASSERT_TRUE(fresh) << fresh.error();
  // The fixture's client was made before the variables were set, the fresh one after; together
  // they cover reading the environment per request and at construction.
  for (HttpClient* c : {client.get(), fresh->get()}) {
    auto got = exchange_with(*c, get(url("/direct")));
    ASSERT_TRUE(got) << got.error().text();
    EXPECT_EQ(got->body, "\"direct\"");
  }
}

TEST_F(HttpClientTest, RefusesAServerItCannotTrust) {
  server.on("GET", "/v1/me", [](const fake::Request&) { return fake::Response::json(200, "{}"); });
  // Made without the extra authority, so the server's generated certificate leads to no root this
  // client knows.
  auto untrusting = HttpClient::create(runtime.commands());
  ASSERT_TRUE(untrusting) << untrusting.error();
  auto response = run_on(runtime.commands(), (*untrusting)->send(get(url("/me"))));
  ASSERT_FALSE(response);
  // The kind names the TLS check as the cause, while the code derived from it is the same
  // "offline" as for other transport failures.
  EXPECT_EQ(response.error().kind, Kind::tls) << response.error().detail;
  EXPECT_EQ(to_error_code(response.error()), std::string_view("offline"));
  EXPECT_TRUE(server.log().empty()) << "no request may reach an untrusted server";
}

TEST_F(HttpClientTest, TransportFailuresAreErrorValues) {
  server.on("GET", "/v1/slow", [](const fake::Request&) {
    auto r = fake::Response::json(200, "{}");
    // The stall is much longer than the 300 ms the request allows, and longer than the 1500 ms
    // limit checked below, so a client that waited for the answer would be caught.
    r.stall = 2s;
    return r;
  });
  struct Case {
    const char* what;
    HttpRequest request;
    Kind kind;
  };
  HttpRequest slow = get(url("/slow"));
  slow.timeout = 300ms;
  HttpRequest nobody = get("https://127.0.0.1:" + std::to_string(dead_port()) + "/v1/me");
  // This points at the running server's port, so the scheme alone must cause the refusal, not a
  // failed connection.
  HttpRequest plain = get("http://127.0.0.1:" + std::to_string(server.port()) + "/v1/me");
  HttpRequest injected = get(url("/me"));
  // Sent as it is, the line break inside the value would end this header and start a second one.
  // The request must be turned down before anything is written.
  injected.headers = {{"X-A", "1\r\nAuthorization: Bearer stolen"}};
  const Case cases[] = {
      {"answer stalls past the request's time-out", slow, Kind::timeout},
      {"nobody listening", nobody, Kind::connect},
      {"plain http", plain, Kind::invalid_request},
      {"header injection", injected, Kind::invalid_request},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    auto response = send(c.request);
    ASSERT_FALSE(response) << c.what;
    EXPECT_EQ(response.error().kind, c.kind) << c.what << ": " << response.error().detail;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms) << c.what;
  }
  // The stalled one may or may not have got through its handshake in time; none of the others may arrive.
  for (const auto& r : server.log())
    EXPECT_EQ(r.path, "/v1/slow");
}

TEST_F(HttpClientTest, GivesUpAConnectionWithoutHandshakeAfterTheConnectTimeOut) {
  // The request's own time-out is far longer: only the connection time-out, which covers the TLS handshake,
  // can end this one.
  SilentListener silent;
  HttpRequest request = get("https://127.0.0.1:" + std::to_string(silent.port()) + "/v1/me");
  request.timeout = 20s;
  const auto started = std::chrono::steady_clock::now();
  auto response = send(request);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind, Kind::timeout) << response.error().detail;
  // The lower bound shows that the client really waited and did not fail at once for another
  // reason; the upper bound lies far below the request's own 20 seconds, so that time-out cannot
  // be what ended it.
  EXPECT_GE(took, 2500ms);
  EXPECT_LT(took, 8s);
}

// Every new connection checks the server against the trust store. Here the store is several large system
// bundles in size, so a client that parsed it again for each connection, one at a time on its strand, could
// not open the burst's connections within the connection time-out.
TEST_F(HttpClientTest, ABurstOnNewConnectionsSucceedsWhole) {
  constexpr int kBurst = 40;
  constexpr int kCopies = 1500;
  std::ostringstream authority;
  // Reads the whole PEM file into memory once, to be written out 1500 times below.
  authority << std::ifstream(test_certificates().ca_file).rdbuf();
  const std::string big_store = ::testing::TempDir() + "korvel-http-big-store.pem";
  {
    // The stream lives in its own block, so the file is flushed and closed before the client opens
    // it.
    std::ofstream out(big_store, std::ios::binary);
    for (int i = 0; i < kCopies; ++i)
      out << authority.str();
  }
  // The store repeats one authority, so it is large to parse but trusts nothing beyond what the
  // fixture's client trusts. This client has no connections yet.
  auto cold = HttpClient::create(runtime.commands(), {.extra_ca_file = big_store});
  ASSERT_TRUE(cold) << cold.error();
  server.on("GET", "/v1/me", [](const fake::Request&) { return fake::Response::json(200, "{}"); });

  const std::size_t accepted_before = server.connections_accepted();
  std::vector<std::future<std::optional<Result<Exchange>>>> burst;
  for (int i = 0; i < kBurst; ++i)
    burst.push_back(spawn(runtime.commands(), exchange_task(**cold, get(url("/me")), 1024)));
  for (auto& one : burst) {
    auto got = one.get();
    // Two layers are checked: the optional that the future needs, then the exchange's own result.
    ASSERT_TRUE(got && *got) << (got ? got->error().text() : "no result");
    EXPECT_EQ((*got)->status, 200);
  }
  // Counted as a difference, so connections from before the burst do not matter. Forty new ones
  // for forty requests mean that no request was served over another's.
  EXPECT_EQ(server.connections_accepted() - accepted_before, static_cast<std::size_t>(kBurst))
      << "each request of the burst had a connection of its own";
}

// No fixture here: creation has to fail by itself, with neither a server nor a request involved.
TEST(HttpClientCreate, RefusesAnUnusableExtraAuthority) {
  Runtime runtime(1, 1);
  const std::string not_pem = ::testing::TempDir() + "korvel-http-not-a-cert.pem";
  FILE* f = std::fopen(not_pem.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("hello\n", f);
  std::fclose(f);
  // Two different failures: a path with no file behind it, and a readable file that holds no
  // certificate.
  for (const std::string& path : {::testing::TempDir() + "korvel-http-missing.pem", not_pem}) {
    auto made = HttpClient::create(runtime.commands(), {.extra_ca_file = path});
    ASSERT_FALSE(made) << path;
    // The message must name the file, so that whoever set the path can find it.
    EXPECT_NE(made.error().find(path), std::string::npos) << made.error();
  }
}

}  // namespace
}  // namespace korvel::testing
