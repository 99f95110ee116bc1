/*
 * Passes file calls on to the real layer unless an armed fault matches, in which case the caller
 * gets that fault's errno and the real call is not made. Each file operation asks strike() first,
 * which also runs the test's hook; now() does neither and only follows the set clock.
 */
#include "faulty_file_layer.hpp"

namespace korvel::photos::testing {

// Faults are tried in the order they were armed, and the first one ready to strike ends the
// search, so the skip counts of later ones stay as they are. With skip = 2, two matching calls
// pass and the third fails.
int FaultyFileLayer::strike(FileOp op, const std::string& name) {
  if (before_) before_(op);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op || (!it->name.empty() && it->name != name)) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied first, because erase() leaves the iterator invalid.
    const int error = it->error;
    if (it->once) faults_.erase(it);
    return error;
  }
  return 0;
}

SysResult<UniqueFd> FaultyFileLayer::open_folder(const std::filesystem::path& path) {
  if (int e = strike(FileOp::open_folder)) return fail(e);
  return real_.open_folder(path);
}

SysResult<UniqueFd> FaultyFileLayer::open_at(int folder, const std::string& name, int flags, mode_t mode) {
  if (int e = strike(FileOp::open_at, name)) return fail(e);
  return real_.open_at(folder, name, flags, mode);
}

SysResult<void> FaultyFileLayer::unlink_at(int folder, const std::string& name) {
  if (int e = strike(FileOp::unlink_at, name)) return fail(e);
  return real_.unlink_at(folder, name);
}

SysResult<void> FaultyFileLayer::rename_at(int folder, const std::string& from, const std::string& to) {
  if (int e = strike(FileOp::rename_at, from)) return fail(e);
  return real_.rename_at(folder, from, to);
}

SysResult<FileInfo> FaultyFileLayer::stat_at(int folder, const std::string& name) {
  if (int e = strike(FileOp::stat_at, name)) return fail(e);
  return real_.stat_at(folder, name);
}

SysResult<std::vector<std::string>> FaultyFileLayer::list(int folder) {
  if (int e = strike(FileOp::list)) return fail(e);
  return real_.list(folder);
}

SysResult<std::size_t> FaultyFileLayer::read(int fd, std::span<char> into) {
  if (int e = strike(FileOp::read)) return fail(e);
  return real_.read(fd, into);
}

SysResult<std::size_t> FaultyFileLayer::write(int fd, std::string_view bytes) {
  if (int e = strike(FileOp::write)) return fail(e);
  // With a limit of 4, a 10-byte write hands on 4 bytes, so the caller sees a short count and has
  // to write the rest itself.
  if (write_limit_) bytes = bytes.substr(0, *write_limit_);
  return real_.write(fd, bytes);
}

SysResult<void> FaultyFileLayer::sync(int fd) {
  if (int e = strike(FileOp::sync)) return fail(e);
  return real_.sync(fd);
}

SysResult<void> FaultyFileLayer::set_times(int fd, FileTime time) {
  if (int e = strike(FileOp::set_times)) return fail(e);
  return real_.set_times(fd, time);
}

SysResult<void> FaultyFileLayer::lock(int fd) {
  if (int e = strike(FileOp::lock)) return fail(e);
  return real_.lock(fd);
}

SysResult<void> FaultyFileLayer::close(UniqueFd fd) {
  // Like Linux, a failing close has still closed the descriptor.
  if (int e = strike(FileOp::close)) return fail(e);
  return real_.close(std::move(fd));
}

FileTime FaultyFileLayer::now() {
  if (!clock_) return real_.now();
  // The value before the step is returned, so the first call gives exactly the start time.
  const FileTime time = *clock_;
  if (ticking_) *clock_ += std::chrono::seconds(1);
  return time;
}

}  // namespace korvel::photos::testing
