#pragma once
// Saving a downloaded file under a name that nothing else has: never over an existing file, never through a
// symbolic link, never with execute bits, and never visible under its name before all its bytes are on disk.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel {

// The system calls a save makes on its file, so that tests can make them fail.
struct SaveCalls {
  // A nameless file in the folder (O_TMPFILE), -1 with errno when the file system has none.
  int (*open_anonymous)(int folder_fd, mode_t mode);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
};
const SaveCalls& system_save_calls();

// Read and write for the user, read for the rest, then the umask: a saved file is an ordinary document of the
// download folder, as a browser's download is, and the folder decides who else may see it.
inline constexpr mode_t kSavedFileMode = 0644;

// Saves `bytes` in `folder` (made with its parents when missing; itself no symbolic link) under the name
// `storable_file_name` gives, or with " (1)" to " (999)" before its extension when that is taken; the
// extension is what follows the last dot, when that is at most 32 bytes. The stem is cut to a character
// boundary so that the name with its number stays within 226 bytes. The saved name, or why nothing was
// saved: a failed save leaves no file behind.
Expected<std::string, std::string> save_unique_file(const std::filesystem::path& folder,
                                                    std::string_view name, std::string_view bytes,
                                                    const SaveCalls& calls = system_save_calls());

}  // namespace korvel
