#pragma once
// The names of cached photos. A name ties a photo to one server, one signed-in account and one chat, so that
// neither another server's nor another account's photos can ever be served from disk.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/uuid.hpp"

namespace korvel {

// The lower-case hex of every byte of the base URL, "-", the account id, "-", the peer and "-", both ids as
// 32 lower-case digits. Every photo of that chat starts with it, so it is also what a purge deletes.
std::string photo_key_prefix(std::string_view base_url, const Uuid& account, const Uuid& peer);

// The prefix and the message id in decimal: the photo's key in the cache, which adds ".img" for its file.
std::string photo_key(std::string_view prefix, std::int64_t message_id);

namespace photo_key_detail {
inline constexpr std::size_t kSeparators = 3;
inline constexpr std::size_t kIdDigits = 32;
inline constexpr std::size_t kLongestMessageId = 19;  // 9223372036854775807
inline constexpr std::string_view kSuffix = ".img";
}  // namespace photo_key_detail

// The longest cache file name a base URL of that many bytes can give.
constexpr std::size_t longest_photo_file_name(std::size_t base_url_bytes) {
  using namespace photo_key_detail;
  return 2 * base_url_bytes + kSeparators + 2 * kIdDigits + kLongestMessageId + kSuffix.size();
}

// Whether every photo of this server gets a file name the file system takes. A longer base URL would make
// every store fail, one photo at a time and unseen, so it is refused where the server is configured.
constexpr bool photo_keys_fit(std::string_view base_url) {
  return longest_photo_file_name(base_url.size()) <= NAME_MAX;
}

}  // namespace korvel
