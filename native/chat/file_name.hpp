#pragma once
// File names that come from the chat: another user chose them, so they pass a strict rule before anything is
// fetched or sent, and are made safe for any file system before anything is saved.

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// All must hold: well-formed UTF-8; trimmed of white space at both ends, neither empty nor "." nor "..";
// at most 180 characters (Unicode scalar values) untrimmed; no "/" or "\"; no character below U+0020 and
// none from U+007F to U+009F. The page checks the same rule before it offers a file.
bool is_valid_file_name(std::string_view name);

// An accepted name made storable on Windows as well as here: trimmed, trailing dots and spaces dropped,
// the characters Windows refuses and the bidirectional controls (which can make "exe.pdf" look like
// "fdp.exe") replaced by "_", and a reserved device name or shell file given a leading "_". None when
// nothing is left.
std::optional<std::string> storable_file_name(std::string_view name);

}  // namespace korvel
