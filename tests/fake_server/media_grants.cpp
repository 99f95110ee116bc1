/*
 * Reads the media server's signing key once and then mints a signed join answer for each room and
 * identity. MediaGrants::load() checks the URL and key file and builds the object; join_result()
 * refuses empty input, fixes the token's time window and passes the claims to mint_media_token(),
 * which serializes, encodes and signs them. join_result() changes no member, so the URL and key
 * stay as they were loaded.
 */
#include "fake_server/media_grants.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace korvel::fake {
namespace {

using nlohmann::json;

constexpr std::string_view kWssScheme = "wss://";
constexpr std::string_view kHeader = R"({"alg":"HS256","typ":"JWT"})";

// Text that is not UTF-8 (a display name never is, but the minter takes any bytes) is replaced, not thrown.
std::string json_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac.data(), &size);
  // The MAC is returned as raw bytes, not hex; the buffer fits the largest digest, so size cuts it
  // to the 32 bytes SHA-256 yields.
  return std::string(reinterpret_cast<const char*>(mac.data()), size);
}

long long unix_seconds(std::chrono::sys_seconds t) {
  return t.time_since_epoch().count();
}

}  // namespace

std::string base64url(std::string_view bytes) {
  // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a NUL: 5 bytes
  // need 4 * ((5 + 2) / 3) + 1 = 9.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned length leaves out the NUL, so this drops it; the loop below then strips the
  // padding, leaving 7 characters for 5 bytes.
  out.resize(static_cast<std::size_t>(written));
  while (!out.empty() && out.back() == '=')
    out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

std::string mint_media_token(std::string_view key, const MediaTokenClaims& claims) {
  const json body = {
      {"iss", kMediaTokenIssuer},
      {"sub", claims.identity},
      {"name", claims.name},
      {"nbf", unix_seconds(claims.not_before)},
      {"exp", unix_seconds(claims.expires)},
      {"video", {{"room", claims.room}, {"roomJoin", true}}},
  };
  // The signature covers the encoded text, dot included, so the very string that is signed must
  // also be the one sent.
  std::string signed_part = base64url(kHeader) + "." + base64url(json_text(body));
  const std::string signature = base64url(hmac_sha256(key, signed_part));
  return signed_part + "." + signature;
}

Expected<MediaGrants, std::string> MediaGrants::load(std::string url, const std::string& key_file) {
  if (url.size() <= kWssScheme.size() || url.compare(0, kWssScheme.size(), kWssScheme) != 0)
    return fail("the media URL must be a wss:// URL, not \"" + url + "\"");
  std::ifstream in(key_file, std::ios::binary);
  if (!in) return fail("cannot read the media key file " + key_file);
  std::string key;
  std::array<char, 1024> chunk{};
  // The last read usually comes up short and fails while gcount() still holds the tail: 1500 bytes
  // arrive as 1024, then 476, then 0.
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    key.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so a huge file is given up early instead of being read whole.
    if (key.size() > kMaxMediaKeyBytes)
      return fail("the media key file " + key_file + " holds more than " + std::to_string(kMaxMediaKeyBytes) +
                  " bytes");
  }
  // A read error ends the loop just as the end of the file does; without this test a partial key
  // would be accepted.
  if (in.bad()) return fail("cannot read the media key file " + key_file);
  if (key.empty()) return fail("the media key file " + key_file + " is empty");
  return MediaGrants(std::move(url), std::move(key));
}

Expected<std::string, std::string> MediaGrants::join_result(std::string_view room, std::string_view identity,
                                                            std::string_view display_name,
                                                            std::optional<int> bitrate,
                                                            std::chrono::system_clock::time_point now) const {
  if (room.empty()) return fail(std::string("a media grant needs a room"));
  if (identity.empty()) return fail(std::string("a media grant needs an identity"));
  // Rounded down to whole seconds, so the token's start never lies after `now`.
  const auto from = std::chrono::floor<std::chrono::seconds>(now);
  const MediaTokenClaims claims{std::string(room), std::string(identity), std::string(display_name), from,
                                from + kMediaTokenLifetime};
  json answer = {{"url", url_}, {"token", mint_media_token(key_, claims)}};
  if (bitrate) answer["channel"] = {{"bitrate", *bitrate}};
  return json_text(answer);
}

}  // namespace korvel::fake
