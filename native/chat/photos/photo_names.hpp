#pragma once
// How a key becomes a file name in the cache's folder, and back.

#include <optional>
#include <string>
#include <string_view>

namespace korvel::photos {

// A key the cache can keep: it names one entry of its folder (no "/", no NUL, within the name length limit),
// and its file name is one the folder's scan takes in again, so that no file is written that a later start
// would neither count nor evict.
bool is_storable_key(std::string_view key);

std::string photo_file_name(std::string_view key);

// The key of a file name the scan considers (valid UTF-8 ending in the suffix), or none for any other name.
std::optional<std::string> photo_key_of(std::string_view file_name);

}  // namespace korvel::photos
