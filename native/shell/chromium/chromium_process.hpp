#pragma once
// The browser as a child process: spawned with the DevTools pipe on its fds 3 (host -> browser) and 4
// (browser -> host) and nothing else of ours, and reaped when it ends.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/expected.hpp"

namespace korvel::shell::chromium {

struct BrowserExit {
  bool signalled = false;
  int value = 0;  // the exit code, or the signal number
  bool clean() const { return !signalled && value == 0; }
  std::string describe() const;
};

class ChromiumProcess {
 public:
  // `env`: the child's whole environment ("NAME=value"), nothing inherited. `log`: where the browser's
  // standard output and error go; none: /dev/null.
  static Expected<ChromiumProcess, std::string> spawn(const std::filesystem::path& executable,
                                                      const std::vector<std::string>& args,
                                                      const std::vector<std::string>& env,
                                                      const std::optional<std::filesystem::path>& log);
  ChromiumProcess(ChromiumProcess&& other) noexcept;
  ChromiumProcess& operator=(ChromiumProcess&&) = delete;
  ChromiumProcess(const ChromiumProcess&) = delete;
  ~ChromiumProcess();

  pid_t pid() const { return pid_; }
  // Our ends of the pipe; the caller owns them afterwards.
  int release_write_fd();
  int release_read_fd();

  // Reaps the browser: waits up to `grace` for it to end by itself (it does within about 1.5 s of losing its
  // pipe), then asks it to terminate, then kills it.
  BrowserExit wait(std::chrono::milliseconds grace);

 private:
  ChromiumProcess(pid_t pid, int write_fd, int read_fd) : pid_(pid), write_fd_(write_fd), read_fd_(read_fd) {}
  std::optional<BrowserExit> try_reap();

  pid_t pid_ = -1;
  int write_fd_ = -1;
  int read_fd_ = -1;
  std::optional<BrowserExit> exit_;
};

}  // namespace korvel::shell::chromium
