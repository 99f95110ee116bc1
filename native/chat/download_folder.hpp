#pragma once
// The user's download folder as the desktop names it, the way browsers find it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The value of an environment variable; none when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// XDG_DOWNLOAD_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (else $HOME/.config): the last line that sets it
// to "$HOME/…" or to an absolute path. Without one, $HOME/Downloads. None without a home to go by. Reads a
// file: call it on the blocking pool.
std::optional<std::filesystem::path> user_download_folder(const EnvironmentLookup& env);

// The value of one line of user-dirs.dirs for `key`, with "$HOME" taken from `home`; none when the line
// does not set that key the way the file's format allows.
std::optional<std::filesystem::path> user_dirs_value(std::string_view line, std::string_view key,
                                                     const std::optional<std::filesystem::path>& home);

}  // namespace korvel
