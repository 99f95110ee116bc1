/*
 * Starts an Xvfb process and learns its display number through a pipe: the child gets the write
 * end as a fixed descriptor, and the constructor reads digits until a newline. A failed start
 * leaves display() empty and error() set instead of throwing. The destructor ends whatever process
 * was started, including one that reported no number.
 */
#include "xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace korvel::shell::testing {
namespace {

constexpr int kDisplayFd = 3;
constexpr int kStartTimeoutMs = 10000;

std::string find_xvfb() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string candidate = std::string(dirs.substr(0, colon)) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  return {};
}

}  // namespace

bool XvfbServer::installed() {
  return !find_xvfb().empty();
}

XvfbServer::XvfbServer(int width, int height) {
  std::string binary = find_xvfb();
  if (binary.empty()) {
    error_ = "Xvfb is not installed";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string fd_text = std::to_string(kDisplayFd);
  // Holds pointers into the strings above, which must live until the spawn; the null ends the
  // list.
  std::array<const char*, 10> argv{binary.c_str(), "-displayfd", fd_text.c_str(), "-screen",  "0",
                                   screen.c_str(), "-nolisten",  "tcp",           "-noreset", nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kDisplayFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  int rc =
      posix_spawn(&pid_, binary.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy open, the read below would never see end of file if Xvfb exited early.
  close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    close(fds[0]);
    error_ = "Xvfb could not be started";
    return;
  }

  // Xvfb writes the number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The timeout applies to each byte. The bytes 99 and a newline give the display :99.
  while (poll(&p, 1, kStartTimeoutMs) == 1) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not report a display";
    return;
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  // kill() with -1 would signal every process the user may signal, and with 0 the whole process
  // group.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace korvel::shell::testing
