/*
 * Builds a home folder whose certificate database trusts one given authority, and points an
 * environment at it. prepare_test_trust deletes the old database, creates the folders, then runs
 * certutil twice: once to create the database, once to add the authority. Both runs write to one
 * log, which supplies the text of a failure. The returned home is meant for use_home, which puts
 * it into the environment list.
 */
#include "shell/chromium/test_trust.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "shell/host/private_folder.hpp"

namespace korvel::shell::chromium {
namespace {

constexpr std::string_view kHomeFolder = "test-home";
constexpr std::string_view kLogName = "certutil.log";
// The nickname names the entry in the database only; "C,," trusts it to issue server certificates.
constexpr const char* kNickname = "Korvel Zari Test CA";
constexpr const char* kServerTrust = "C,,";

// A log that cannot be opened reads as empty text. Trailing newlines and spaces go, so the text
// can end a one-line message.
std::string log_text(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  std::string out = text.str();
  while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
    out.pop_back();
  return out;
}

// Runs certutil with `args`, its output into `log`, and waits for it.
Expected<void, std::string> run_certutil(const std::filesystem::path& certutil, std::vector<std::string> args,
                                         const std::filesystem::path& log) {
  // The child reads nothing from the terminal, and its errors join its output in the log. O_TRUNC
  // leaves only the latest run's text there.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The program's own name comes first by convention, which moves the certutil command, such as
  // "-N", to args[1], where the failure message reads it.
  args.insert(args.begin(), certutil.string());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn.
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child gets this variable alone and inherits nothing else, HOME included.
  std::string path = "PATH=/usr/bin:/bin";
  char* envp[] = {path.data(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so rc rather than errno goes to strerror.
  const int rc = ::posix_spawn(&pid, certutil.c_str(), &actions, nullptr, argv.data(), envp);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return fail("cannot run " + certutil.string() + " (Debian's libnss3-tools): " + std::strerror(rc));
  int status = 0;
  // A signal can interrupt the wait before the child has ended; then it is simply repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has not exited in this sense and counts as failed.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return fail("certutil " + args[1] + " failed: " + log_text(log));
}

}  // namespace

Expected<std::filesystem::path, std::string> prepare_test_trust(const std::filesystem::path& profile_dir,
                                                                const std::string& ca_file,
                                                                const std::filesystem::path& certutil) {
  const auto home = profile_dir / kHomeFolder;
  const auto db = home / ".pki" / "nssdb";
  std::error_code ec;
  // A database that does not exist yet is no error here, so a first start passes.
  std::filesystem::remove_all(db, ec);
  if (ec) return fail("cannot remove " + db.string() + ": " + ec.message());
  // Parents come before children, and the log's folder exists before certutil first runs.
  for (const auto& folder : {home, home / ".pki", db}) {
    if (auto made = make_private_folder(folder); !made) return fail(made.error());
  }
  const std::string where = "sql:" + db.string();
  const auto log = home / kLogName;
  if (auto made = run_certutil(certutil, {"-N", "-d", where, "--empty-password"}, log); !made)
    return fail(made.error());
  auto added = run_certutil(
      certutil, {"-A", "-d", where, "-n", kNickname, "-t", kServerTrust, "-a", "-i", ca_file}, log);
  if (!added) return fail(added.error());
  // Reached only on success; after a failed run the log stays for reading. An error in removing it
  // is ignored.
  std::filesystem::remove(log, ec);
  return home;
}

void use_home(std::vector<std::string>& env, const std::filesystem::path& home) {
  // The "=" in the prefix spares names that merely begin alike, such as HOMEPAGE. Dropping every
  // old entry leaves exactly one HOME.
  std::erase_if(env, [](const std::string& entry) { return entry.starts_with("HOME="); });
  env.push_back("HOME=" + home.string());
}

}  // namespace korvel::shell::chromium
