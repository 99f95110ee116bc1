/*
 * Starts a child process with its input and output tied to /dev/null and its error output sent to
 * a file, then blocks until it ends. The file is read back only when the child fails.
 */
#include "fake_server/run_program.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace korvel::fake {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Expected<void, std::string> run_program(const std::vector<std::string>& argv, const std::string& error_log) {
  if (argv.empty()) return fail(std::string("no program given"));
  std::vector<char*> args;
  // The pointers borrow the strings in argv, which must stay unchanged until the spawn call
  // returns.
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  // The spawn call finds the end of the arguments by this null entry.
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, error_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted here, unlike after
  // waitpid.
  if (spawned != 0) return fail("cannot start " + argv[0] + ": " + std::strerror(spawned));

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
    if (errno != EINTR) return fail("cannot wait for " + argv[0] + ": " + std::strerror(errno));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  const std::string how = WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                                            : "ended by signal " + std::to_string(WTERMSIG(status));
  return fail(argv[0] + " " + how + ": " + read_all(error_log));
}

}  // namespace korvel::fake
