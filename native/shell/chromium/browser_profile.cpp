/*
 * Finds the browser, readies its profile on disk and judges the host's shared memory.
 * ProfileLock::acquire() creates the profile folder and takes a lock in it, while
 * prepare_profile() reads the preferences, merges the settings in and swaps the new file into
 * place. prepare_profile() neither takes nor checks the lock, so a caller who wants a second host
 * kept out must hold a ProfileLock around it. Failures come back as values with a text that names
 * the path.
 */
#include "shell/chromium/browser_profile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <utility>

#include "shell/host/private_folder.hpp"

namespace korvel::shell::chromium {
namespace {

constexpr std::string_view kDefaultFolder = "Default";
constexpr std::string_view kPreferencesName = "Preferences";
constexpr std::string_view kPreferencesTemp = "Preferences.korvel-new";
constexpr std::string_view kLockName = ".korvel-lock";
constexpr unsigned long long kSmallShmBytes = 4080218931ULL;  // 3.8 GB, as Debian's launcher decides

bool is_executable_file(const std::filesystem::path& p) {
  std::error_code ec;
  // Directories can pass the X_OK check too, hence the test for a regular file; an error from that
  // test counts as no.
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::string errno_text() {
  return std::strerror(errno);
}

}  // namespace

Expected<std::filesystem::path, std::string> find_browser(const std::filesystem::path& explicit_path,
                                                          const std::filesystem::path& installed) {
  // A given path that does not work is an error, with no fallback to the installed browser.
  const std::filesystem::path& browser = explicit_path.empty() ? installed : explicit_path;
  if (is_executable_file(browser)) return browser;
  if (!explicit_path.empty()) return fail("the browser " + browser.string() + " is not an executable file");
  return fail("no Chromium at " + browser.string() + " (install the Debian package \"chromium\")");
}

Expected<void, std::string> prepare_profile(const std::filesystem::path& profile_dir,
                                            const ProfileSettings& settings) {
  const auto defaults = profile_dir / kDefaultFolder;
  if (auto made = make_private_folder(defaults); !made) return made;
  const auto prefs = defaults / kPreferencesName;

  // A file that is missing or no JSON is what the browser itself would start over from: nothing.
  nlohmann::json current;
  if (std::ifstream in(prefs, std::ios::binary); in) {
    current = nlohmann::json::parse(in, nullptr, false);
    if (current.is_discarded()) current = nlohmann::json();
  }
  const std::string text = merged_preferences(std::move(current), settings).dump();

  // Written beside and renamed over, so that a failed write never leaves the browser half a file.
  const auto temp = defaults / kPreferencesTemp;
  // O_TRUNC clears what an interrupted earlier run may have left under this name.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot write " + temp.string() + ": " + errno_text());
  std::size_t written = 0;
  // write() may take only part of the text, so each round goes on from what was written.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, since close() and unlink() can change errno.
      const std::string why = errno_text();
      ::close(fd);
      ::unlink(temp.c_str());
      return fail("cannot write " + temp.string() + ": " + why);
    }
    written += static_cast<std::size_t>(n);
  }
  // close() can report a write error that came late, so the rename runs only if it succeeds.
  if (::close(fd) != 0 || ::rename(temp.c_str(), prefs.c_str()) != 0) {
    const std::string why = errno_text();
    ::unlink(temp.c_str());
    return fail("cannot write " + prefs.string() + ": " + why);
  }
  return {};
}

Expected<ProfileLock, ProfileLock::Error> ProfileLock::acquire(const std::filesystem::path& profile_dir) {
  if (auto made = make_private_folder(profile_dir); !made) return fail(Error{Failure::error, made.error()});
  const auto path = profile_dir / kLockName;
  // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep the
  // profile locked after this object closed its own.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return fail(Error{Failure::error, "cannot open " + path.string() + ": " + errno_text()});
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK)
      return fail(Error{Failure::held, "the profile " + profile_dir.string() + " is in use"});
    return fail(Error{Failure::error, "cannot lock " + path.string() + ": " + std::strerror(err)});
  }
  return ProfileLock(fd);
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
  // Without this test a self-move would close the lock file and keep its dead descriptor number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool shared_memory_is_small() {
  struct statvfs st {};
  // When /dev/shm cannot be queried, it counts as too small.
  if (::statvfs("/dev/shm", &st) != 0) return true;
  // Counts the space free now, not the size of the mount: 16,384 free blocks of 4,096 bytes are
  // 67,108,864 bytes, below the limit, so the answer is true.
  return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize < kSmallShmBytes;
}

}  // namespace korvel::shell::chromium
