/*
 * Builds cache file names from server, account, peer and message id, so that all photos of one
 * chat share a prefix.
 */
#include "chat/photo_key.hpp"

namespace korvel {

std::string photo_key_prefix(std::string_view base_url, const Uuid& account, const Uuid& peer) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key;
  key.reserve(longest_photo_file_name(base_url.size()));
  for (char c : base_url) {
    const auto byte = static_cast<unsigned char>(c);
    // Two hex digits for each byte keep the address's slashes and colons out of the file name: "/"
    // becomes "2f".
    key += kDigits[byte >> 4];
    key += kDigits[byte & 0xF];
  }
  key += '-';
  key += account.simple();
  key += '-';
  key += peer.simple();
  key += '-';
  return key;
}

std::string photo_key(std::string_view prefix, std::int64_t message_id) {
  std::string key(prefix);
  key += std::to_string(message_id);
  return key;
}

}  // namespace korvel
