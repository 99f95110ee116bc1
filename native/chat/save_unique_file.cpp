#include "chat/save_unique_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "chat/file_name.hpp"

namespace korvel {
namespace {

constexpr std::size_t kLongestExtension = 32;  // bytes; a longer "extension" is part of the name
constexpr std::size_t kLongestBase = 220;      // bytes of stem and extension, before the number
constexpr int kLastNumber = 999;

using SaveResult = Expected<std::string, std::string>;

Unexpected<std::string> failure(std::string what, int error = 0) {
  if (error != 0) what += ": " + std::string(std::strerror(error));
  return fail(std::move(what));
}

// Closes on every path.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

int open_anonymous(int folder_fd, mode_t mode) {
  return ::openat(folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

struct Parts {
  std::string stem;
  std::string extension;
};

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

Parts split(const std::string& name) {
  Parts parts{name, ""};
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && name.size() - dot <= kLongestExtension) {
    parts.stem = name.substr(0, dot);
    parts.extension = name.substr(dot);
  }
  std::size_t limit = kLongestBase - parts.extension.size();
  if (parts.stem.size() > limit) {
    while (limit > 0 && is_continuation(parts.stem[limit]))
      --limit;
    parts.stem.resize(limit);
  }
  return parts;
}

std::string candidate(const Parts& parts, int number) {
  if (number == 0) return parts.stem + parts.extension;
  return parts.stem + " (" + std::to_string(number) + ")" + parts.extension;
}

// All of `bytes`, then to the disk.
std::optional<std::string> write_all(const SaveCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = calls.write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? "write: " + std::string(std::strerror(errno)) : "write: nothing written";
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (calls.fsync(fd) != 0) return "fsync: " + std::string(std::strerror(errno));
  return std::nullopt;
}

// Written whole without a name, then given the first free one: a crash mid-way leaves nothing, and the
// name appears only with every byte behind it. None when the file system cannot do this (no nameless files,
// no /proc), and the direct way is taken instead.
std::optional<SaveResult> save_nameless(const SaveCalls& calls, int folder, const Parts& parts,
                                        std::string_view bytes) {
  Fd file(calls.open_anonymous(folder, kSavedFileMode));
  if (!file) return std::nullopt;
  if (auto problem = write_all(calls, file.get(), bytes)) return SaveResult(failure(*problem));
  const std::string self = "/proc/self/fd/" + std::to_string(file.get());
  for (int number = 0; number <= kLastNumber; ++number) {
    const std::string name = candidate(parts, number);
    // A link never replaces what is there, a symbolic link included.
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return SaveResult(name);
    if (errno != EEXIST) return std::nullopt;
  }
  return SaveResult(failure("every numbered name is taken"));
}

// Each name created new, not through a link; a failure deletes the half-written file.
SaveResult save_direct(const SaveCalls& calls, int folder, const Parts& parts, std::string_view bytes) {
  for (int number = 0; number <= kLastNumber; ++number) {
    const std::string name = candidate(parts, number);
    Fd file(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kSavedFileMode));
    if (!file && errno == EEXIST) continue;
    if (!file) return failure("create " + name, errno);
    if (auto problem = write_all(calls, file.get(), bytes)) {
      ::unlinkat(folder, name.c_str(), 0);
      return failure(*problem);
    }
    return name;
  }
  return failure("every numbered name is taken");
}

}  // namespace

const SaveCalls& system_save_calls() {
  static constexpr SaveCalls kCalls{&open_anonymous, &::write, &::fsync};
  return kCalls;
}

SaveResult save_unique_file(const std::filesystem::path& folder, std::string_view name,
                            std::string_view bytes, const SaveCalls& calls) {
  const auto storable = storable_file_name(name);
  if (!storable) return failure("no storable name");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return failure("create the folder: " + ec.message());
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) return failure("open the folder", errno);
  const Parts parts = split(*storable);
  if (auto saved = save_nameless(calls, dir.get(), parts, bytes)) return std::move(*saved);
  return save_direct(calls, dir.get(), parts, bytes);
}

}  // namespace korvel
