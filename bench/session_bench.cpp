// The session's authorized requests against plain libcurl, both against the fake server on 127.0.0.1:
// - warm: N sequential GETs of "/auth/me" through send_authorized and reading the answer, and the same N
//   through one reused libcurl easy handle (HTTP/1.1 keep-alive and the same TLS library for both), taken in
//   alternating blocks so that a change of the machine's load falls on both alike; both medians, their ratio
//   and the TLS handshakes each made;
// - cold burst: 40 such requests started together on a client without pooled connections, then the same 40
//   through as many libcurl easy handles on their own threads that share nothing (each reads the same trust
//   store from its file); the median time until all 40 have answered, and the ratio. "--warm" runs only the
//   first.

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <latch>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/runtime/runtime.hpp"
#include "core/session/api_client.hpp"
#include "core/session/session.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/certificates.hpp"
#include "fake_server/fake_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;

constexpr int kRequests = 500;
constexpr int kBlocks = 10;
constexpr int kBurst = 40;
constexpr int kBurstRounds = 7;

// The bench never remembers anything: no keyring is asked.
class NoStore final : public korvel::CredentialStore {
 public:
  korvel::CredentialResult<std::optional<std::string>> load() override {
    return std::optional<std::string>();
  }
  korvel::CredentialResult<void> save(const std::optional<std::string>&) override { return {}; }
};

double median_us(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double micros_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

asio::awaitable<void> session_loop(korvel::Session& session, int count, std::vector<double>& samples,
                                   int& failures) {
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    korvel::HttpRequest request = korvel::api_request(session, "GET", "/auth/me");
    auto response = co_await korvel::send_authorized(session, std::move(request));
    bool ok = static_cast<bool>(response);
    if (ok) ok = static_cast<bool>(co_await korvel::read_json(*response, korvel::caps::account));
    samples.push_back(micros_since(start));
    failures += !ok;
  }
}

asio::awaitable<void> sign_in(korvel::Session& session, std::string token, std::string user_id) {
  auto state = co_await session.lock_state();
  *state = korvel::SessionState{std::move(token), session.now(), korvel::make_identity(user_id)};
}

std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One easy handle kept across blocks, so that its connection is reused as the session's is.
class PlainCurl {
 public:
  PlainCurl(const std::string& url, const std::string& ca_file, const std::string& token)
      : curl_(curl_easy_init()),
        headers_(curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str())) {
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_PROXY, "");
    curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
  }
  ~PlainCurl() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }
  PlainCurl(const PlainCurl&) = delete;
  PlainCurl& operator=(const PlainCurl&) = delete;

  void loop(int count, std::vector<double>& samples, int& failures) {
    for (int i = 0; i < count; ++i) {
      body_.clear();
      const auto start = Clock::now();
      long status = 0;
      const CURLcode code = curl_easy_perform(curl_);
      curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
      samples.push_back(micros_since(start));
      failures += code != CURLE_OK || status != 200;
    }
  }

 private:
  CURL* curl_;
  curl_slist* headers_;
  std::string body_;
};

asio::awaitable<bool> one_authorized_get(korvel::Session& session) {
  korvel::HttpRequest request = korvel::api_request(session, "GET", "/auth/me");
  auto response = co_await korvel::send_authorized(session, std::move(request));
  if (!response) co_return false;
  co_return static_cast<bool>(co_await korvel::read_json(*response, korvel::caps::account));
}

korvel::Session::Settings settings_template(const std::string& base_url, const std::string& ca_file) {
  korvel::Session::Settings settings;
  settings.base_url = base_url;
  settings.http.extra_ca_file = ca_file;
  settings.credentials = std::make_shared<NoStore>();
  return settings;
}

// One burst on a new client: its connections are all opened during the burst. The client (and with it
// whatever it prepares once) is built before the clock starts.
double session_burst_ms(korvel::Runtime& runtime, const korvel::Session::Settings& settings,
                        const std::string& token, const std::string& user_id, int& failures) {
  auto session = korvel::Session::create(runtime, settings);
  if (!session) {
    failures += kBurst;
    return 0;
  }
  asio::co_spawn(runtime.commands(), sign_in(**session, token, user_id), asio::use_future).get();
  std::vector<std::future<bool>> answers;
  const auto start = Clock::now();
  for (int i = 0; i < kBurst; ++i)
    answers.push_back(asio::co_spawn(runtime.commands(), one_authorized_get(**session), asio::use_future));
  for (auto& answer : answers)
    failures += !answer.get();
  return micros_since(start) / 1000.0;
}

double curl_burst_ms(const std::string& url, const std::string& ca_file, const std::string& token,
                     int& failures) {
  std::latch go(1);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kBurst; ++i) {
    threads.emplace_back([&] {
      CURL* curl = curl_easy_init();
      std::string body;
      curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(curl, CURLOPT_PROXY, "");
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
      go.wait();
      long status = 0;
      const CURLcode code = curl_easy_perform(curl);
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      if (code != CURLE_OK || status != 200) ++failed;
      curl_slist_free_all(headers);
      curl_easy_cleanup(curl);
    });
  }
  const auto start = Clock::now();
  go.count_down();
  for (auto& t : threads)
    t.join();
  failures += failed.load();
  return micros_since(start) / 1000.0;
}

// The system's bundle followed by the test authority, as one file: what the session trusts in a test build.
std::string write_trust_file(const std::string& extra_ca_file) {
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
  };
  std::string bundle = read("/etc/ssl/certs/ca-certificates.crt");
  if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
  bundle += read(extra_ca_file);
  const auto path = std::filesystem::temp_directory_path() / "korvel-bench-trust.pem";
  std::ofstream(path, std::ios::binary) << bundle;
  return path.string();
}

}  // namespace

int main(int argc, char** argv) {
  // "--warm" alone: only the sequential requests, for a profiler that should see nothing else.
  const bool warm_only = argc > 1 && std::string_view(argv[1]) == "--warm";
  curl_global_init(CURL_GLOBAL_DEFAULT);
  auto certs = korvel::fake::TestCertificates::generate(
      (std::filesystem::temp_directory_path() / "korvel-bench-certs").string());
  if (!certs) {
    std::fprintf(stderr, "session_bench: %s\n", certs.error().c_str());
    return 1;
  }
  korvel::fake::FakeServer server(*certs);
  if (!server.error().empty()) {
    std::fprintf(stderr, "session_bench: %s\n", server.error().c_str());
    return 1;
  }
  korvel::fake::AuthState auth;
  auth.install(server);
  auto user = auth.add_user({"bencher", "Bench", "password-bencher", 1});
  if (!user) {
    std::fprintf(stderr, "session_bench: %s\n", user.error().c_str());
    return 1;
  }
  const std::string token = auth.issue_token(user->id);

  korvel::Runtime runtime;
  auto session = korvel::Session::create(runtime, settings_template(server.base_url(), certs->ca_file));
  if (!session) {
    std::fprintf(stderr, "session_bench: %s\n", session.error().c_str());
    return 1;
  }
  asio::co_spawn(runtime.commands(), sign_in(**session, token, user->id), asio::use_future).get();

  int session_failures = 0;
  int curl_failures = 0;
  std::size_t session_handshakes = 0;
  std::size_t curl_handshakes = 0;
  std::vector<double> session_samples;
  std::vector<double> curl_samples;
  PlainCurl plain_curl(server.base_url() + "/auth/me", certs->ca_file, token);
  for (int block = 0; block < kBlocks; ++block) {
    const std::size_t before_session = server.connections_accepted();
    asio::co_spawn(runtime.commands(),
                   session_loop(**session, kRequests / kBlocks, session_samples, session_failures),
                   asio::use_future)
        .get();
    const std::size_t before_curl = server.connections_accepted();
    session_handshakes += before_curl - before_session;
    plain_curl.loop(kRequests / kBlocks, curl_samples, curl_failures);
    curl_handshakes += server.connections_accepted() - before_curl;
  }

  const double ours = median_us(session_samples);
  const double plain = median_us(curl_samples);
  std::printf("session: %d sequential authorized GET /auth/me against the fake server on 127.0.0.1\n",
              kRequests);
  std::printf("  send_authorized + read_json  median %8.1f us   TLS handshakes %zu   failures %d\n", ours,
              session_handshakes, session_failures);
  std::printf("  plain libcurl easy handle    median %8.1f us   TLS handshakes %zu   failures %d\n", plain,
              curl_handshakes, curl_failures);
  std::printf("  ratio %.2f (aim <= 1.3), session handshakes %zu (aim 1)\n", ours / plain,
              session_handshakes);
  session->reset();
  if (warm_only) {
    curl_global_cleanup();
    return session_failures == 0 && curl_failures == 0 ? 0 : 1;
  }

  // Every burst on fresh connections: the fake server has to accept them all.
  korvel::Session::Settings cold = settings_template(server.base_url(), certs->ca_file);
  const std::string trust_file = write_trust_file(certs->ca_file);
  int burst_failures = 0;
  int curl_burst_failures = 0;
  std::vector<double> burst_samples;
  std::vector<double> curl_burst_samples;
  for (int round = 0; round < kBurstRounds; ++round) {
    burst_samples.push_back(session_burst_ms(runtime, cold, token, user->id, burst_failures));
    curl_burst_samples.push_back(
        curl_burst_ms(server.base_url() + "/auth/me", trust_file, token, curl_burst_failures));
  }
  const double burst = median_us(burst_samples);
  const double curl_burst = median_us(curl_burst_samples);
  std::printf("cold burst: %d authorized GET /auth/me started together on new connections, %d rounds\n",
              kBurst, kBurstRounds);
  std::printf("  session, one new client       median %8.1f ms   failures %d\n", burst, burst_failures);
  std::printf("  libcurl, %d unshared handles  median %8.1f ms   failures %d\n", kBurst, curl_burst,
              curl_burst_failures);
  std::printf("  ratio %.2f\n", burst / curl_burst);
  curl_global_cleanup();
  return session_failures == 0 && curl_failures == 0 && burst_failures == 0 && curl_burst_failures == 0 ? 0
                                                                                                        : 1;
}
