/*
 * Walks the path from the top down and makes what is missing, then checks the last folder and sets
 * its mode; folders above it that already exist keep theirs.
 */
#include "shell/host/private_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace korvel::shell {
namespace {

constexpr mode_t kPrivate = 0700;

bool is_folder(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Expected<void, std::string> make_private_folder(const std::filesystem::path& folder) {
  if (folder.empty()) return fail(std::string("no folder given"));
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), kPrivate) == 0) continue;
    // Saved at once, because the `stat` in `is_folder` may overwrite errno.
    const int err = errno;
    // An existing folder may also answer "no permission" where its parent is not writable.
    if (err == EEXIST || is_folder(partial)) continue;
    return fail("cannot create " + partial.string() + ": " + std::strerror(err));
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return fail("cannot read " + folder.string() + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return fail(folder.string() + " is not a folder");
  // The mask includes the setuid, setgid and sticky bits, so 0755 and 01700 are both reset, as is
  // a narrower 0500.
  if ((st.st_mode & 07777) != kPrivate && ::chmod(folder.c_str(), kPrivate) != 0) {
    return fail("cannot make " + folder.string() + " private to its owner: " + std::strerror(errno));
  }
  return {};
}

}  // namespace korvel::shell
