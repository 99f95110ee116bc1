#pragma once
// Files in a cache folder as a test makes and inspects them behind the cache's back, and the cache's answers.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "chat/photos/file_layer.hpp"

namespace korvel::photos::testing {

// A fresh folder, removed with everything in it: in /dev/shm when there is one, else in the temporary folder.
class MemoryDir {
 public:
  MemoryDir();
  ~MemoryDir();
  MemoryDir(const MemoryDir&) = delete;
  MemoryDir& operator=(const MemoryDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
// Sets a file's last-write time, which is what the cache's scan takes as its last use.
void set_modified(const std::filesystem::path& path, FileTime time);

// The bytes a test stores under `key`: they differ from key to key, so a file holding another key's photo, or
// a piece of its own, is told apart.
std::string photo_bytes(std::string_view key, std::size_t size);

// Every entry of a folder with what could change about it: kind, size and last-write time.
struct EntryState {
  std::filesystem::file_type type;
  std::uintmax_t size;
  std::int64_t modified_ns;
  friend bool operator==(const EntryState&, const EntryState&) = default;
};
std::map<std::string, EntryState> folder_state(const std::filesystem::path& folder);

// A put that ended without a failure and wrote the photo.
inline bool wrote(const SysResult<bool>& put) {
  return put && *put;
}

}  // namespace korvel::photos::testing
