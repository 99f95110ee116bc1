/*
 * Spawns the browser with a pair of pipes on fixed descriptors, and later reaps it, by force if
 * need be. The host's pipe ends belong to the ChromiumProcess until they are released to a caller,
 * and the child's pid until its exit has been recorded. The recorded exit is kept, so later waits
 * return it without asking the system again.
 */
#include "shell/chromium/chromium_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace korvel::shell::chromium {
namespace {

constexpr int kBrowserReadFd = 3;   // the browser reads our messages here
constexpr int kBrowserWriteFd = 4;  // and writes its own here
constexpr int kFirstFreeFd = 5;
// Our pipe ends are moved above the numbers the child needs, so that placing them cannot clobber each other.
constexpr int kHighFd = 10;
// waitpid has no timeout, so a bounded wait is made of non-blocking checks this far apart.
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr auto kTermGrace = std::chrono::seconds(3);

std::string errno_text(int err) {
  return std::strerror(err);
}

// Takes over `fd` and returns its duplicate at the lowest free number from 10 up, or -1. The
// original is closed either way, and errno is restored because close may overwrite it. For
// example, a pipe created as 3 and 4 ends up on 10 and 11 if those are free; left at 3, the second
// pipe's write end could be overwritten when the child's descriptor 3 is placed.
int move_high(int fd) {
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, kHighFd);
  const int err = errno;
  ::close(fd);
  errno = err;
  return high;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Owns both ends: whatever has not been taken out by the time it goes out of scope is closed,
// which covers every early return of spawn().
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    close_fd(read);
    close_fd(write);
  }
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = move_high(fds[0]);
    write = move_high(fds[1]);
    return read >= 0 && write >= 0;
  }
};

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attr_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
  posix_spawnattr_t* get() { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// A browser killed by SIGKILL gives {true, 9}; one that exits with status 1 gives {false, 1}.
BrowserExit exit_of(int status) {
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : 0};
}

}  // namespace

std::string BrowserExit::describe() const {
  if (signalled) return "ended by signal " + std::to_string(value);
  return "exited with status " + std::to_string(value);
}

Expected<ChromiumProcess, std::string> ChromiumProcess::spawn(
    const std::filesystem::path& executable, const std::vector<std::string>& args,
    const std::vector<std::string>& env, const std::optional<std::filesystem::path>& log) {
  Pipe to_browser;
  Pipe from_browser;
  if (!to_browser.open() || !from_browser.open())
    return fail("cannot create the DevTools pipe: " + errno_text(errno));

  SpawnActions actions;
  const std::string log_path = log ? log->string() : std::string("/dev/null");
  // O_APPEND keeps what earlier runs wrote to the log.
  const int log_flags = log ? (O_WRONLY | O_CREAT | O_APPEND) : O_WRONLY;
  // The child carries out these actions in the order they are added. Each is added only if the
  // previous one succeeded, so `rc` holds the first error.
  int rc = ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  if (rc == 0) rc = ::posix_spawn_file_actions_addopen(actions.get(), 1, log_path.c_str(), log_flags, 0600);
  // Standard error shares the open file of standard output, so it must come after the log is
  // opened on 1.
  if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  // The duplicates made by dup2 lack the close-on-exec flag, so 3 and 4 survive into the browser
  // while the originals do not. Both must be placed before the closing of everything from 5 up,
  // which takes the originals too.
  if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(actions.get(), to_browser.read, kBrowserReadFd);
  if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(actions.get(), from_browser.write, kBrowserWriteFd);
  // Nothing else of the host (the profile lock, sockets of other subsystems) is the browser's business.
  if (rc == 0) rc = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), kFirstFreeFd);
  if (rc != 0) return fail("cannot prepare the browser's descriptors: " + errno_text(rc));

  // The host ignores SIGPIPE for its pipe; the browser starts with default dispositions and no blocked
  // signals.
  SpawnAttributes attributes;
  sigset_t defaults;
  sigset_t none;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGPIPE);
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
  ::posix_spawnattr_setsigmask(attributes.get(), &none);
  ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv_text;
  argv_text.push_back(executable.string());
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once the vector is complete, since growing it could move the strings.
  // The strings must then live until posix_spawn returns; the environment below follows the same
  // rule.
  for (auto& a : argv_text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text(env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : env_text)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  rc = ::posix_spawn(&pid, executable.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
  // posix_spawn returns the error number itself, so `rc` is read here and not errno.
  if (rc != 0) return fail("cannot start " + executable.string() + ": " + errno_text(rc));

  // Only the host's ends are taken out. The browser's ends are closed here on return; if the host
  // kept its copy of the write end, it would never read end of file after the browser has gone.
  ChromiumProcess process(pid, std::exchange(to_browser.write, -1), std::exchange(from_browser.read, -1));
  return process;
}

// The source is left with pid -1 and no descriptors, so its destructor neither closes nor reaps
// anything.
ChromiumProcess::ChromiumProcess(ChromiumProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      write_fd_(std::exchange(other.write_fd_, -1)),
      read_fd_(std::exchange(other.read_fd_, -1)),
      exit_(std::move(other.exit_)) {}

ChromiumProcess::~ChromiumProcess() {
  close_fd(write_fd_);
  close_fd(read_fd_);
  // With no grace, a browser still running gets SIGTERM after one check, so this destructor can
  // block for 3 s or slightly longer.
  if (pid_ > 0 && !exit_) wait(std::chrono::milliseconds(0));
}

int ChromiumProcess::release_write_fd() {
  return std::exchange(write_fd_, -1);
}

int ChromiumProcess::release_read_fd() {
  return std::exchange(read_fd_, -1);
}

// Never blocks: waitpid gives 0 while the child runs, and the result stays empty. An exit can be
// collected only once, hence the stored copy.
std::optional<BrowserExit> ChromiumProcess::try_reap() {
  if (exit_) return exit_;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    exit_ = exit_of(status);
  } else if (r < 0 && errno == ECHILD) {
    exit_ = BrowserExit{};  // reaped elsewhere: nothing left to wait for
  }
  return exit_;
}

BrowserExit ChromiumProcess::wait(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return exit_.value_or(BrowserExit{});
  const auto wait_for = [this](auto limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Reaping is tried before the clock is read, so even a zero limit notices a browser that has
    // already gone.
    while (!try_reap() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(kPoll);
    return exit_.has_value();
  };
  if (wait_for(grace)) return *exit_;
  ::kill(pid_, SIGTERM);
  if (wait_for(kTermGrace)) return *exit_;
  ::kill(pid_, SIGKILL);
  int status = 0;
  // This wait has no limit because SIGKILL cannot be caught or ignored; it is repeated only when a
  // signal interrupts it.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exit_ = exit_of(status);
  return *exit_;
}

}  // namespace korvel::shell::chromium
