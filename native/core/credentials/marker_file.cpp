#include "core/credentials/marker_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace korvel {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kMarkerMode = 0600;

// The path cannot name an existing file. The standard library already answers "does not exist" for both when
// asked about existence; removal has to agree with that, or a clear would fail where a load sees no marker.
bool means_absent(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

}  // namespace

CredentialResult<bool> marker_exists(const fs::path& marker) {
  std::error_code ec;
  const bool exists = fs::exists(marker, ec);
  if (ec && !means_absent(ec)) return credential_failure();
  return exists && !ec;
}

CredentialResult<bool> remove_marker(const fs::path& marker) {
  std::error_code ec;
  const bool removed = fs::remove(marker, ec);
  if (ec && !means_absent(ec)) return credential_failure();
  return removed && !ec;
}

CredentialResult<void> create_marker_directory(const fs::path& marker) {
  const fs::path directory = marker.parent_path();
  if (directory.empty()) return credential_failure();
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return credential_failure();
  return {};
}

CredentialResult<void> create_marker(const fs::path& marker) {
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kMarkerMode);
  if (fd < 0) return credential_failure();
  if (::close(fd) != 0) return credential_failure();
  return {};
}

}  // namespace korvel
