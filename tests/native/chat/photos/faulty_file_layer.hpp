#pragma once
// The real file layer with faults made to order, and a clock the test sets.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chat/photos/file_layer.hpp"

namespace korvel::photos::testing {

enum class FileOp {
  open_folder,
  open_at,
  unlink_at,
  rename_at,
  stat_at,
  list,
  read,
  write,
  sync,
  set_times,
  lock,
  close
};

struct Fault {
  FileOp op;
  int error;
  // For the calls that take a name (for rename_at: the source): only that name; empty: any.
  std::string name;
  // Matching calls let through before the fault strikes.
  int skip = 0;
  // Off: every matching call from then on fails.
  bool once = true;
};

class FaultyFileLayer final : public FileLayer {
 public:
  void arm(Fault fault) { faults_.push_back(std::move(fault)); }
  void disarm() { faults_.clear(); }
  // Each write takes at most this many bytes.
  void limit_writes(std::size_t bytes) { write_limit_ = bytes; }
  // Called before every call, with its kind; a crash test stops the process from here.
  void before_each(std::function<void(FileOp)> hook) { before_ = std::move(hook); }
  // From now on now() is `start`, then one second later on each call; or the same `start` every time.
  void set_clock(FileTime start, bool ticking) {
    clock_ = start;
    ticking_ = ticking;
  }

  SysResult<UniqueFd> open_folder(const std::filesystem::path& path) override;
  SysResult<UniqueFd> open_at(int folder, const std::string& name, int flags, mode_t mode) override;
  SysResult<void> unlink_at(int folder, const std::string& name) override;
  SysResult<void> rename_at(int folder, const std::string& from, const std::string& to) override;
  SysResult<FileInfo> stat_at(int folder, const std::string& name) override;
  SysResult<std::vector<std::string>> list(int folder) override;
  SysResult<std::size_t> read(int fd, std::span<char> into) override;
  SysResult<std::size_t> write(int fd, std::string_view bytes) override;
  SysResult<void> sync(int fd) override;
  SysResult<void> set_times(int fd, FileTime time) override;
  SysResult<void> lock(int fd) override;
  SysResult<void> close(UniqueFd fd) override;
  FileTime now() override;

 private:
  // The errno of the armed fault this call meets, or 0.
  int strike(FileOp op, const std::string& name = {});

  FileLayer& real_ = linux_file_layer();
  std::vector<Fault> faults_;
  std::optional<std::size_t> write_limit_;
  std::function<void(FileOp)> before_;
  std::optional<FileTime> clock_;
  bool ticking_ = false;
};

}  // namespace korvel::photos::testing
