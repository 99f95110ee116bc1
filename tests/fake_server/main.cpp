// korvel-fake-server --cert-dir DIR [--port N] [--invites N] [--state-dir DIR] [--presence-window SECONDS]
//                    [--media-url wss://HOST:PORT --media-key-file FILE]
//                    [--ring-seconds S] [--call-silence-seconds S]
// The stateful sign-in, profile, friends and chat server for development and the browser tests. Prints where
// it listens and its unused invite codes, one per line, then serves until SIGTERM or SIGINT.
//
//   --invites N          at least N unused invite codes at start (default 1): new ones make up the number
//   --state-dir DIR      users, invites, sessions and friends kept in DIR across runs (kept_state.hpp);
//                        without it everything is forgotten when the server ends
//   --presence-window S  how long after its last request a session still counts as online (default 40)
//   --media-url URL      the test media server that joins are sent to, with the key its tokens are signed
//   --media-key-file F   with (media_grants.hpp): both or neither; without them a join has no media server
//   --ring-seconds S     how long a call rings unanswered before it ends with "no_answer" (default 30)
//   --call-silence-seconds S  how long a device in a call may go without a request before the call ends
//                        with "disconnected" (default 30)
//
// The end-to-end tests steer it through the routes under /test/ (control_routes.hpp).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fake_server/auth_state.hpp"
#include "fake_server/calls_state.hpp"
#include "fake_server/certificates.hpp"
#include "fake_server/chat_state.hpp"
#include "fake_server/control_routes.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/kept_state.hpp"
#include "fake_server/media_grant_route.hpp"
#include "fake_server/media_grants.hpp"
#include "fake_server/social_state.hpp"

namespace {

constexpr int kUsageError = 2;
constexpr int kStartError = 1;
constexpr unsigned long kMaxInvites = 1000;
constexpr unsigned long kMaxPresenceSeconds = 86400;
constexpr unsigned long kMaxCallSeconds = 3600;
constexpr std::string_view kUsage =
    "usage: korvel-fake-server --cert-dir DIR [--port N] [--invites N] [--state-dir DIR] "
    "[--presence-window SECONDS] [--media-url wss://HOST:PORT --media-key-file FILE] "
    "[--ring-seconds S] [--call-silence-seconds S]\n";

struct Options {
  std::string cert_dir;
  std::uint16_t port = 0;
  unsigned long invites = 1;
  std::string state_dir;
  std::chrono::seconds presence_window = korvel::fake::kPresenceWindow;
  std::string media_url;
  std::string media_key_file;
  korvel::fake::CallTimes call_times;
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
    } else if (flag == "--state-dir") {
      o.state_dir = value;
      if (o.state_dir.empty()) {
        problem = "--state-dir takes a folder";
        return std::nullopt;
      }
    } else if (flag == "--presence-window") {
      auto n = parse_number(value, kMaxPresenceSeconds);
      if (!n || *n == 0) {
        problem = "--presence-window takes 1 to " + std::to_string(kMaxPresenceSeconds) + " seconds";
        return std::nullopt;
      }
      o.presence_window = std::chrono::seconds(*n);
    } else if (flag == "--media-url") {
      o.media_url = value;
    } else if (flag == "--media-key-file") {
      o.media_key_file = value;
    } else if (flag == "--ring-seconds" || flag == "--call-silence-seconds") {
      auto n = parse_number(value, kMaxCallSeconds);
      if (!n || *n == 0) {
        problem = std::string(flag) + " takes 1 to " + std::to_string(kMaxCallSeconds) + " seconds";
        return std::nullopt;
      }
      (flag == "--ring-seconds" ? o.call_times.ring : o.call_times.silence) = std::chrono::seconds(*n);
    } else {
      problem = "unknown option " + std::string(flag);
      return std::nullopt;
    }
  }
  if (o.cert_dir.empty()) {
    problem = "--cert-dir is required";
    return std::nullopt;
  }
  if (o.media_url.empty() != o.media_key_file.empty()) {
    problem = "--media-url and --media-key-file go together";
    return std::nullopt;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  auto options = parse_options(argc, argv, problem);
  if (!options) {
    std::cerr << "korvel-fake-server: " << problem << "\n" << kUsage;
    return kUsageError;
  }

  // Blocked before the server starts its threads, so that they inherit the mask and only sigwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::shared_ptr<const korvel::fake::MediaGrants> media;
  if (!options->media_url.empty()) {
    auto loaded = korvel::fake::MediaGrants::load(options->media_url, options->media_key_file);
    if (!loaded) {
      std::cerr << "korvel-fake-server: " << loaded.error() << "\n";
      return kUsageError;
    }
    media = std::make_shared<const korvel::fake::MediaGrants>(std::move(*loaded));
  }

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
  auth.accounts()->set_presence(options->presence_window);
  korvel::fake::SocialState social(auth.accounts());
  std::shared_ptr<korvel::fake::KeptState> kept;
  if (!options->state_dir.empty()) {
    auto opened = korvel::fake::KeptState::open(options->state_dir, auth.accounts(), social);
    if (!opened) {
      std::cerr << "korvel-fake-server: " << opened.error() << "\n"
                << "korvel-fake-server: nothing was changed; to start afresh, remove " << options->state_dir
                << "\n";
      return kStartError;
    }
    kept = std::move(*opened);
  }
  auth.install(server);
  social.install(server);
  korvel::fake::ChatState chat(auth.accounts(), social.friendship_check());
  chat.install(server);
  korvel::fake::CallsState calls(auth.accounts(), social.friendship_check(), options->call_times, media);
  calls.install(server);
  korvel::fake::install_control_routes(server, auth.accounts());
  korvel::fake::install_media_grant_route(server, media);

  std::cout << "listening " << server.base_url() << "\n";
  auto invites = auth.accounts()->unused_invites();
  while (invites.size() < options->invites)
    invites.push_back(auth.issue_invite());
  for (const auto& code : invites)
    std::cout << "invite " << code << "\n";
  std::cout.flush();

  int received = 0;
  sigwait(&stop_signals, &received);
  return 0;
}
