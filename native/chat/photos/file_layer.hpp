#pragma once
// The system calls of the photo cache, behind one small interface so that tests can make any of them fail.
// Every name is one entry of the cache's folder, reached through the folder's descriptor; nothing here
// follows a symbolic link in that folder. Failures are errno values.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chat/photos/unique_fd.hpp"
#include "core/base/expected.hpp"

namespace korvel::photos {

template <class T>
using SysResult = Expected<T, int>;

using FileTime = std::chrono::system_clock::time_point;

struct FileInfo {
  enum class Kind { regular, directory, link, other };
  Kind kind = Kind::other;
  std::uint64_t size = 0;
  FileTime modified;
};

class FileLayer {
 public:
  virtual ~FileLayer() = default;

  // Creates the folder and its missing parents (mode 0700) and opens it; a folder that is a symbolic link, or
  // no folder at all, is refused.
  virtual SysResult<UniqueFd> open_folder(const std::filesystem::path& path) = 0;
  // openat(2) with O_CLOEXEC added, so that no child program inherits the lock or a photo.
  virtual SysResult<UniqueFd> open_at(int folder, const std::string& name, int flags, mode_t mode) = 0;
  virtual SysResult<void> unlink_at(int folder, const std::string& name) = 0;
  // Replaces `to` when it exists.
  virtual SysResult<void> rename_at(int folder, const std::string& from, const std::string& to) = 0;
  // The entry itself, a link as a link.
  virtual SysResult<FileInfo> stat_at(int folder, const std::string& name) = 0;
  // Every name in the folder but "." and "..".
  virtual SysResult<std::vector<std::string>> list(int folder) = 0;

  // One read(2) or write(2): a short count and EINTR are the caller's to handle.
  virtual SysResult<std::size_t> read(int fd, std::span<char> into) = 0;
  virtual SysResult<std::size_t> write(int fd, std::string_view bytes) = 0;
  virtual SysResult<void> sync(int fd) = 0;
  // Sets the last-access and last-write times.
  virtual SysResult<void> set_times(int fd, FileTime time) = 0;
  // An exclusive flock(2) without waiting: the lock belongs to the open file, so a second opener in this very
  // process is refused as well, and it goes when the process dies.
  virtual SysResult<void> lock(int fd) = 0;
  virtual SysResult<void> close(UniqueFd fd) = 0;

  virtual FileTime now() = 0;
};

// The real system calls; one object for the whole process.
FileLayer& linux_file_layer();

}  // namespace korvel::photos
