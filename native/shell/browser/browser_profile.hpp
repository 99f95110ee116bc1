#pragma once
// The browser's profile folder: finding the browser, the preferences written before its first start, and the
// lock that keeps a second host from driving the same profile.

#include <filesystem>
#include <string>

#include "core/base/expected.hpp"

namespace korvel::shell {

// `explicit_path` when given (it must be executable), else /usr/lib/chromium/chromium, else "chromium" on
// PATH.
Expected<std::filesystem::path, std::string> find_browser(const std::filesystem::path& explicit_path);

// Creates the profile folder (owner only) and, when the browser has never run in it, Default/Preferences
// turning network prediction off, so that the browser opens no speculative connections.
Expected<void, std::string> prepare_profile(const std::filesystem::path& profile_dir);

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

}  // namespace korvel::shell
