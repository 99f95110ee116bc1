/*
 * Turns each operation of the photo cache's file interface into a system call or two and reports a
 * failure as the errno it left. The object holds no state: callers pass in the folder's
 * descriptor, obtained from open_folder, and entry names are resolved against it. Opened
 * descriptors go back as owning UniqueFd values, so a caller that drops one closes it. Short
 * counts and EINTR pass through unhandled.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "chat/photos/file_layer.hpp"

namespace korvel::photos {

namespace {

constexpr mode_t kFolderMode = 0700;

// Division truncates toward zero, so a time before 1970 leaves a negative remainder, while a
// timespec needs tv_nsec in 0 to 999,999,999. For -1 ns the split gives 0 s and -1 ns, and the
// correction turns it into -1 s and 999,999,999 ns.
timespec to_timespec(FileTime time) {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  timespec out{};
  out.tv_sec = static_cast<time_t>(since / 1'000'000'000);
  out.tv_nsec = static_cast<long>(since % 1'000'000'000);
  if (out.tv_nsec < 0) {
    out.tv_nsec += 1'000'000'000;
    out.tv_sec -= 1;
  }
  return out;
}

FileTime from_timespec(const timespec& time) {
  const auto since = std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  return FileTime(std::chrono::duration_cast<FileTime::duration>(since));
}

FileInfo::Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileInfo::Kind::regular;
  if (S_ISDIR(mode)) return FileInfo::Kind::directory;
  if (S_ISLNK(mode)) return FileInfo::Kind::link;
  return FileInfo::Kind::other;
}

// Takes the result of a call just made, so errno is read before another call can overwrite it.
SysResult<void> done_or_errno(int rc) {
  if (rc != 0) return fail(errno);
  return {};
}

// mkdir -p: each missing folder on the way is made private; existing ones are left as they are.
SysResult<void> make_folders(const std::filesystem::path& path) {
  std::filesystem::path walked;
  for (const auto& part : path) {
    walked /= part;
    // For "/a/b/" the parts are "/", "a", "b" and an empty one: the root needs no mkdir, and the
    // empty part stands for the trailing slash.
    if (part == walked.root_path() || part.empty()) continue;
    // EEXIST also comes back when a plain file has the name; the open that follows in open_folder
    // then refuses it.
    if (::mkdir(walked.c_str(), kFolderMode) != 0 && errno != EEXIST) return fail(errno);
  }
  return {};
}

class LinuxFileLayer final : public FileLayer {
 public:
  SysResult<UniqueFd> open_folder(const std::filesystem::path& path) override {
    if (path.empty()) return fail(ENOENT);
    if (auto made = make_folders(path); !made) return fail(made.error());
    // O_NOFOLLOW refuses a final link (ELOOP) and O_DIRECTORY anything that is not a folder (ENOTDIR).
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    return UniqueFd(fd);
  }

  SysResult<UniqueFd> open_at(int folder, const std::string& name, int flags, mode_t mode) override {
    const int fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) return fail(errno);
    return UniqueFd(fd);
  }

  SysResult<void> unlink_at(int folder, const std::string& name) override {
    // With flags 0 a directory is not removed but reported as an error.
    return done_or_errno(::unlinkat(folder, name.c_str(), 0));
  }

  SysResult<void> rename_at(int folder, const std::string& from, const std::string& to) override {
    // Both names are resolved in the same folder, so the rename stays on one file system and
    // replaces the target in one step.
    return done_or_errno(::renameat(folder, from.c_str(), folder, to.c_str()));
  }

  SysResult<FileInfo> stat_at(int folder, const std::string& name) override {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(errno);
    return FileInfo{kind_of(st.st_mode), static_cast<std::uint64_t>(st.st_size), from_timespec(st.st_mtim)};
  }

  SysResult<std::vector<std::string>> list(int folder) override {
    // A descriptor of its own: one dup'ed from `folder` would share its reading position.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      // Saved first, since close may change errno. Until fdopendir succeeds the descriptor is
      // still ours to close; afterwards closedir closes it.
      const int error = errno;
      ::close(fd);
      return fail(error);
    }
    std::vector<std::string> names;
    int error = 0;
    for (;;) {
      // readdir returns null both at the end and on failure, and leaves errno alone at the end, so
      // a zero set beforehand tells the two apart.
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) {
        error = errno;
        break;
      }
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // A listing cut short by an error is dropped whole, so the caller doesn't take a partial list
    // for the full folder.
    if (error != 0) return fail(error);
    return names;
  }

  SysResult<std::size_t> read(int fd, std::span<char> into) override {
    const ssize_t n = ::read(fd, into.data(), into.size());
    if (n < 0) return fail(errno);
    return static_cast<std::size_t>(n);
  }

  SysResult<std::size_t> write(int fd, std::string_view bytes) override {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) return fail(errno);
    return static_cast<std::size_t>(n);
  }

  SysResult<void> sync(int fd) override { return done_or_errno(::fsync(fd)); }

  SysResult<void> set_times(int fd, FileTime time) override {
    const timespec times[2] = {to_timespec(time), to_timespec(time)};
    return done_or_errno(::futimens(fd, times));
  }

  // LOCK_NB makes a held lock come back at once as EWOULDBLOCK.
  SysResult<void> lock(int fd) override { return done_or_errno(::flock(fd, LOCK_EX | LOCK_NB)); }

  SysResult<void> close(UniqueFd fd) override {
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    return done_or_errno(::close(fd.release()));
  }

  FileTime now() override { return std::chrono::system_clock::now(); }
};

}  // namespace

FileLayer& linux_file_layer() {
  static LinuxFileLayer layer;
  return layer;
}

}  // namespace korvel::photos
