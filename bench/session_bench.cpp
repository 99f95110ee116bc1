// The session's authorized requests against a plain libcurl loop: N sequential GETs of "/auth/me" through
// send_authorized and reading the answer, then the same N through one reused libcurl easy handle, both
// against the fake server on 127.0.0.1. Prints both medians, their ratio and the TLS handshakes each made.

#include <curl/curl.h>

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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

asio::awaitable<std::vector<double>> session_loop(korvel::Session& session, int& failures) {
  std::vector<double> samples;
  for (int i = 0; i < kRequests; ++i) {
    const auto start = Clock::now();
    korvel::HttpRequest request = korvel::api_request(session, "GET", "/auth/me");
    auto response = co_await korvel::send_authorized(session, std::move(request));
    bool ok = static_cast<bool>(response);
    if (ok) ok = static_cast<bool>(co_await korvel::read_json(*response, korvel::caps::account));
    samples.push_back(micros_since(start));
    failures += !ok;
  }
  co_return samples;
}

asio::awaitable<void> sign_in(korvel::Session& session, std::string token, std::string user_id) {
  auto state = co_await session.lock_state();
  *state = korvel::SessionState{std::move(token), session.now(), korvel::make_identity(user_id)};
}

std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

std::vector<double> curl_loop(const std::string& url, const std::string& ca_file, const std::string& token,
                              int& failures) {
  CURL* curl = curl_easy_init();
  std::string body;
  curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  std::vector<double> samples;
  for (int i = 0; i < kRequests; ++i) {
    body.clear();
    const auto start = Clock::now();
    long status = 0;
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    samples.push_back(micros_since(start));
    failures += code != CURLE_OK || status != 200;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return samples;
}

}  // namespace

int main() {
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
  korvel::Session::Settings settings;
  settings.base_url = server.base_url();
  settings.http.extra_ca_file = certs->ca_file;
  settings.credentials = std::make_shared<NoStore>();
  auto session = korvel::Session::create(runtime, std::move(settings));
  if (!session) {
    std::fprintf(stderr, "session_bench: %s\n", session.error().c_str());
    return 1;
  }
  asio::co_spawn(runtime.commands(), sign_in(**session, token, user->id), asio::use_future).get();

  int session_failures = 0;
  const std::size_t before_session = server.connections_accepted();
  const auto session_samples =
      asio::co_spawn(runtime.commands(), session_loop(**session, session_failures), asio::use_future).get();
  const std::size_t session_handshakes = server.connections_accepted() - before_session;

  int curl_failures = 0;
  const std::size_t before_curl = server.connections_accepted();
  const auto curl_samples = curl_loop(server.base_url() + "/auth/me", certs->ca_file, token, curl_failures);
  const std::size_t curl_handshakes = server.connections_accepted() - before_curl;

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
  curl_global_cleanup();
  return session_failures == 0 && curl_failures == 0 ? 0 : 1;
}
