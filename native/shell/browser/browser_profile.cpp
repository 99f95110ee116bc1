/*
 * Readies what a browser start needs from the system: the executable, a profile folder with its
 * first preferences, a lock on that folder, and a verdict on the shared memory. Failures come back
 * as values carrying a text, and the error_code overloads keep the file system calls from throwing
 * on system errors. The lock belongs to an open descriptor, so whoever owns the descriptor owns
 * the lock, and closing it lets go.
 */
#include "shell/browser/browser_profile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace korvel::shell {
namespace {

constexpr std::array<std::string_view, 1> kKnownLocations = {"/usr/lib/chromium/chromium"};
constexpr std::string_view kPathName = "chromium";
constexpr std::string_view kPreferences = R"({"net":{"network_prediction_options":2}})";
constexpr std::string_view kLockName = ".korvel-lock";
constexpr unsigned long long kSmallShmBytes = 4080218931ULL;  // 3.8 GB, as Debian's launcher decides

// access() alone would also accept a directory, where the execute bit means permission to search
// it.
bool is_executable_file(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::string errno_text() {
  return std::strerror(errno);
}

}  // namespace

Expected<std::filesystem::path, std::string> find_browser(const std::filesystem::path& explicit_path) {
  // An explicit path that cannot be run ends the search with an error; no other browser is started
  // in its place.
  if (!explicit_path.empty()) {
    if (is_executable_file(explicit_path)) return explicit_path;
    return fail("the browser " + explicit_path.string() + " is not an executable file");
  }
  for (const auto location : kKnownLocations) {
    if (is_executable_file(location)) return std::filesystem::path(location);
  }
  if (const char* path = std::getenv("PATH")) {
    std::string_view dirs(path);
    // Takes PATH one entry at a time and skips empty ones: "/usr/bin::/bin" tries
    // /usr/bin/chromium, then /bin/chromium.
    while (!dirs.empty()) {
      const auto colon = dirs.find(':');
      const std::string_view dir = dirs.substr(0, colon);
      if (!dir.empty()) {
        auto candidate = std::filesystem::path(dir) / kPathName;
        if (is_executable_file(candidate)) return candidate;
      }
      if (colon == std::string_view::npos) break;
      dirs.remove_prefix(colon + 1);
    }
  }
  return fail(std::string("no Chromium found (install the Debian package \"chromium\")"));
}

Expected<void, std::string> prepare_profile(const std::filesystem::path& profile_dir) {
  std::error_code ec;
  const auto defaults = profile_dir / "Default";
  std::filesystem::create_directories(defaults, ec);
  if (ec) return fail("cannot create " + defaults.string() + ": " + ec.message());
  std::filesystem::permissions(profile_dir, std::filesystem::perms::owner_all, ec);
  const auto prefs = defaults / "Preferences";
  // Preferences that exist are left alone, so a later start does not overwrite what the browser
  // has stored there.
  if (std::filesystem::exists(prefs, ec)) return {};
  std::ofstream out(prefs, std::ios::binary | std::ios::trunc);
  out << kPreferences;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the test below.
  out.close();
  if (!out) return fail("cannot write " + prefs.string());
  return {};
}

Expected<ProfileLock, ProfileLock::Error> ProfileLock::acquire(const std::filesystem::path& profile_dir) {
  std::error_code ec;
  // Creates the folder itself, so the lock can be taken before prepare_profile() has run.
  std::filesystem::create_directories(profile_dir, ec);
  if (ec) return fail(Error{Failure::error, "cannot create " + profile_dir.string() + ": " + ec.message()});
  const auto path = profile_dir / kLockName;
  // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would hold
  // the lock after this object is gone.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return fail(Error{Failure::error, "cannot open " + path.string() + ": " + errno_text()});
  // LOCK_NB makes a held lock fail at once instead of waiting for its owner.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close() may change errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK)
      return fail(Error{Failure::held, "the profile " + profile_dir.string() + " is in use"});
    return fail(Error{Failure::error, "cannot lock " + path.string() + ": " + std::strerror(err)});
  }
  return ProfileLock(fd);
}

// The source is left with -1, so its destructor closes nothing and the lock has one owner.
ProfileLock::ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
  if (this != &other) {
    // Lets go of the lock held so far before taking over the other one; the self-assignment test
    // keeps an object from closing its own.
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
  // A /dev/shm that cannot be measured counts as too small.
  if (::statvfs("/dev/shm", &st) != 0) return true;
  // Measures free space, not total size, in units of f_frsize: 500,000 blocks of 4096 bytes are
  // 2,048,000,000 bytes, below the limit. The cast makes the product 64 bits wide.
  return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize < kSmallShmBytes;
}

}  // namespace korvel::shell
