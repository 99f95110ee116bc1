/*
 * Works on the disk directly, without going through the cache or its file layer, so a test can
 * plant and inspect files without setting off a fault armed there. Helpers that cannot do their
 * work throw, which ends the test instead of letting it go on with a wrong folder. The photo bytes
 * depend on nothing but key and size, so a test can compute them again instead of keeping them.
 */
#include "photo_test_support.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvel::photos::testing {

namespace fs = std::filesystem;

MemoryDir::MemoryDir() {
  std::error_code ec;
  // The `error_code` overload turns a missing /dev/shm into false instead of an exception.
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "korvel-photos-XXXXXX").string();
  // `mkdtemp` writes the chosen name over the six X's, so it needs the string's own writable
  // buffer.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a folder in " + base.string());
  path_ = pattern;
}

MemoryDir::~MemoryDir() {
  // Takes an error code so that a failed removal cannot throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// An empty file gives an empty string; one that cannot be opened throws.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void set_modified(const std::filesystem::path& path, FileTime time) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  // Splits the count into seconds and the rest: 2,500,000,000 ns becomes 2 s and 500,000,000 ns.
  const timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  const timespec times[2] = {at, at};
  // The flag makes a link's own time change, not its target's.
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("cannot set the time of " + path.string());
  }
}

std::string photo_bytes(std::string_view key, std::size_t size) {
  // FNV-1a of the key seeds a small generator, so that every byte depends on the key and on its place.
  std::uint64_t state = 1469598103934665603ull;
  // `unsigned char` keeps bytes above 0x7f from being sign-extended before the XOR.
  for (unsigned char c : key)
    state = (state ^ c) * 1099511628211ull;
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the top byte because the low bits of such a generator repeat after few steps.
    bytes[i] = static_cast<char>(state >> 56);
  }
  return bytes;
}

std::map<std::string, EntryState> folder_state(const std::filesystem::path& folder) {
  std::map<std::string, EntryState> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat st {};
    // `lstat` describes a link itself, so a dangling one is listed too.
    if (::lstat(entry.path().c_str(), &st) != 0)
      throw std::runtime_error("cannot stat " + entry.path().string());
    const auto status = entry.symlink_status();
    entries[entry.path().filename().string()] =
        EntryState{status.type(), static_cast<std::uintmax_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
  }
  return entries;
}

}  // namespace korvel::photos::testing
