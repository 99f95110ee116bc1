#pragma once
// What the fake server hands a client that joins a call's or a voice channel's media room: the test media
// server's address and an access token for one identity in one room.
//
// The token is a JWT signed with HS256 over the raw bytes of the key file that the media server was started
// with. Its claims: "iss" kMediaTokenIssuer, "sub" the identity, "name" the display name, "nbf" and "exp" in
// Unix seconds, "video" {"room": ROOM, "roomJoin": true}.
//
// The key file is made by whoever starts the pair (the end-to-end harness, scripts/run.sh): the media server
// has to be listening before the fake server knows its address, so neither of them can make the key for the
// other. The fake server only reads it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/expected.hpp"

namespace korvel::fake {

inline constexpr std::string_view kMediaTokenIssuer = "korvel-test";
inline constexpr std::chrono::seconds kMediaTokenLifetime = std::chrono::hours(6);
// A key longer than this is no key file but a mistaken path.
inline constexpr std::size_t kMaxMediaKeyBytes = 4096;

struct MediaTokenClaims {
  std::string room;
  std::string identity;
  std::string name;
  std::chrono::sys_seconds not_before;
  std::chrono::sys_seconds expires;
};

// "header.claims.signature", each part base64url without padding.
std::string mint_media_token(std::string_view key, const MediaTokenClaims& claims);

// base64url without padding, as the parts of a JWT are written.
std::string base64url(std::string_view bytes);

class MediaGrants {
 public:
  // `url` must be a wss:// URL; `key_file` must hold 1 to kMaxMediaKeyBytes bytes.
  static Expected<MediaGrants, std::string> load(std::string url, const std::string& key_file);
  MediaGrants(std::string url, std::string key) : url_(std::move(url)), key_(std::move(key)) {}

  const std::string& url() const { return url_; }

  // The JoinResult as JSON text: {"url", "token"} and, for a voice channel (`bitrate` in kbit/s given),
  // "channel": {"bitrate"}. The token is valid from `now` for kMediaTokenLifetime. An empty room or identity
  // is no grant: the error says which.
  Expected<std::string, std::string> join_result(
      std::string_view room, std::string_view identity, std::string_view display_name,
      std::optional<int> bitrate = std::nullopt,
      std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const;

 private:
  std::string url_;
  std::string key_;
};

}  // namespace korvel::fake
