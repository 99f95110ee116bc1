#pragma once
// Reading the updater's public key: Base64 text of a minisign public-key file, which is an untrusted comment
// line and a key line ("Ed", an 8-byte key id and a 32-byte Ed25519 key, in Base64).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::app {

struct MinisignPublicKey {
  std::string comment;  // after "untrusted comment: "
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

Expected<MinisignPublicKey, std::string> decode_minisign_public_key(std::string_view base64_file);

}  // namespace korvel::app
