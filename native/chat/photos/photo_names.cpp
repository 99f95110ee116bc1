/*
 * Maps keys to file names by adding the photo suffix and back by cutting it off, and admits a key
 * if its name survives that round trip.
 */
#include "chat/photos/photo_names.hpp"

#include "chat/photos/photo_limits.hpp"
#include "core/base/text.hpp"

namespace korvel::photos {

bool is_storable_key(std::string_view key) {
  if (key.size() > kMaxPhotoKeyBytes) return false;
  if (key.find('/') != std::string_view::npos || key.find('\0') != std::string_view::npos) return false;
  // The suffix was just added, so what can still fail here is the UTF-8 check.
  return photo_key_of(photo_file_name(key)).has_value();
}

std::string photo_file_name(std::string_view key) {
  std::string name(key);
  name += kPhotoSuffix;
  return name;
}

std::optional<std::string> photo_key_of(std::string_view file_name) {
  if (!file_name.ends_with(kPhotoSuffix)) return std::nullopt;
  if (!is_valid_utf8(file_name)) return std::nullopt;
  return std::string(file_name.substr(0, file_name.size() - kPhotoSuffix.size()));
}

}  // namespace korvel::photos
