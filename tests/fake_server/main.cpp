// korvel-fake-server --cert-dir DIR [--port N] [--invites N]
// The stateful sign-in, profile, friends and chat server for development and the browser tests. Prints
// where it listens and the invite codes it issued, one per line, then serves until SIGTERM or SIGINT.
// The end-to-end tests steer it through the routes under /test/ (control_routes.hpp).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "fake_server/auth_state.hpp"
#include "fake_server/certificates.hpp"
#include "fake_server/chat_state.hpp"
#include "fake_server/control_routes.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/social_state.hpp"

namespace {

constexpr int kUsageError = 2;
constexpr int kStartError = 1;
constexpr unsigned long kMaxInvites = 1000;

struct Options {
  std::string cert_dir;
  std::uint16_t port = 0;
  unsigned long invites = 1;
};

std::optional<unsigned long> parse_number(std::string_view text, unsigned long max) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  return n <= max ? std::optional(n) : std::nullopt;
}

std::optional<Options> parse_options(int argc, char** argv, std::string& problem) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      problem = std::string(flag) + " needs a value";
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    if (flag == "--cert-dir") {
      o.cert_dir = value;
    } else if (flag == "--port") {
      auto n = parse_number(value, 65535);
      if (!n) {
        problem = "--port takes 0 to 65535";
        return std::nullopt;
      }
      o.port = static_cast<std::uint16_t>(*n);
    } else if (flag == "--invites") {
      auto n = parse_number(value, kMaxInvites);
      if (!n) {
        problem = "--invites takes 0 to " + std::to_string(kMaxInvites);
        return std::nullopt;
      }
      o.invites = *n;
    } else {
      problem = "unknown option " + std::string(flag);
      return std::nullopt;
    }
  }
  if (o.cert_dir.empty()) {
    problem = "--cert-dir is required";
    return std::nullopt;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  auto options = parse_options(argc, argv, problem);
  if (!options) {
    std::cerr << "korvel-fake-server: " << problem << "\n"
              << "usage: korvel-fake-server --cert-dir DIR [--port N] [--invites N]\n";
    return kUsageError;
  }

  // Blocked before the server starts its threads, so that they inherit the mask and only sigwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  auto certs = korvel::fake::TestCertificates::generate(options->cert_dir);
  if (!certs) {
    std::cerr << "korvel-fake-server: " << certs.error() << "\n";
    return kStartError;
  }
  korvel::fake::FakeServer server(*certs, options->port);
  if (!server.error().empty()) {
    std::cerr << "korvel-fake-server: " << server.error() << "\n";
    return kStartError;
  }
  korvel::fake::AuthState auth;
  auth.install(server);
  korvel::fake::SocialState social(auth.accounts());
  social.install(server);
  korvel::fake::ChatState chat(auth.accounts(), social.friendship_check());
  chat.install(server);
  korvel::fake::install_control_routes(server, auth.accounts());

  std::cout << "listening " << server.base_url() << "\n";
  for (unsigned long i = 0; i < options->invites; ++i)
    std::cout << "invite " << auth.issue_invite() << "\n";
  std::cout.flush();

  int received = 0;
  sigwait(&stop_signals, &received);
  return 0;
}
