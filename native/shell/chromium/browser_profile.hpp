#pragma once
// The browser's profile folder: finding the browser, the preferences written before each start, and the lock
// that keeps a second host from driving the same profile.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"
#include "shell/chromium/profile_preferences.hpp"

namespace korvel::shell::chromium {

// Where Debian installs the browser itself.
inline constexpr std::string_view kInstalledBrowser = "/usr/lib/chromium/chromium";

// `explicit_path` when given, else `installed`; it must be an executable file. Never a "chromium" found on
// PATH: Debian's /usr/bin/chromium is a launcher script that adds flags and extensions of its own.
Expected<std::filesystem::path, std::string> find_browser(
    const std::filesystem::path& explicit_path, const std::filesystem::path& installed = kInstalledBrowser);

// Creates the profile folder and its Default folder (owner only), and lays our settings over
// Default/Preferences, keeping what the browser itself wrote there. Runs before every start, while the
// browser is not running.
Expected<void, std::string> prepare_profile(const std::filesystem::path& profile_dir,
                                            const ProfileSettings& settings);

// An exclusive lock on <profile>/.korvel-lock for the life of the object.
class ProfileLock {
 public:
  enum class Failure { held, error };
  struct Error {
    Failure kind;
    std::string text;
  };

  static Expected<ProfileLock, Error> acquire(const std::filesystem::path& profile_dir);
  ProfileLock(ProfileLock&& other) noexcept;
  ProfileLock& operator=(ProfileLock&& other) noexcept;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;
  ~ProfileLock();

 private:
  explicit ProfileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Whether /dev/shm is too small for the browser to keep its shared memory there (the rule of Debian's own
// chromium launcher).
bool shared_memory_is_small();

}  // namespace korvel::shell::chromium
