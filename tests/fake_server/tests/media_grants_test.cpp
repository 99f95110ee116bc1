// The media grants as the test media server reads them: the token's signature is checked here with another
// library's HMAC and base64url, not the minter's own.

#include "fake_server/media_grants.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace korvel::fake {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Bytes that are no text, so that a key read or used as a C string would show.
const std::string kKey(
    "\x00k\xff"
    "ey",
    5);
// A fixed whole second, so that the expected times can be written as numbers: six hours later is
// 1700000000 + 21600 = 1700021600.
constexpr std::chrono::sys_seconds kNow{std::chrono::seconds(1700000000)};

// Base64 yields at most three bytes for four characters, so a buffer of the input's size is always
// enough. The text returned on failure is neither JSON nor 32 bytes long, so it can pass neither
// as a header or claims nor as a signature.
std::string decoded(const std::string& part) {
  std::vector<unsigned char> out(part.size());
  std::size_t size = 0;
  // No characters are set to be ignored and no end pointer is given, so libsodium fails on padding
  // or any stray character instead of stopping there quietly.
  if (sodium_base642bin(out.data(), out.size(), part.data(), part.size(), nullptr, &size, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return "<not base64url>";
  return std::string(reinterpret_cast<const char*>(out.data()), size);
}

// The init, update and final calls take a key of any length, which the five-byte kKey needs; the
// one-shot function expects exactly 32 bytes.
std::string independent_hmac(const std::string& key, const std::string& data) {
  crypto_auth_hmacsha256_state state;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  crypto_auth_hmacsha256_final(&state, mac);
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

struct Token {
  json header;
  json claims;
  bool signature_ok = false;
};

// Splits the token at its first two dots and computes the signature over the text before the
// second one, still encoded, as JWT signs it. Parsing runs without exceptions, so a broken part
// becomes a discarded value that fails the caller's comparison.
Token read_token(const std::string& token, const std::string& key) {
  const auto first = token.find('.');
  // Without any dot, first is npos and first + 1 wraps to 0; this search then finds nothing
  // either, and the check below catches both cases.
  const auto second = token.find('.', first + 1);
  EXPECT_NE(second, std::string::npos) << token;
  // EXPECT_NE records the failure but does not stop, so the return keeps substr from working on
  // npos. The empty Token has signature_ok false.
  if (second == std::string::npos) return {};
  const std::string signed_part = token.substr(0, second);
  return {json::parse(decoded(token.substr(0, first)), nullptr, false),
          json::parse(decoded(token.substr(first + 1, second - first - 1)), nullptr, false),
          decoded(token.substr(second + 1)) == independent_hmac(key, signed_part)};
}

// The process id in the name keeps parallel test runs apart. The stream is a temporary, closed at
// the end of its statement, so the bytes are in the file before the path is returned. The caller
// removes the file.
fs::path key_file(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::temp_directory_path() / ("korvel-media-key-" + std::to_string(::getpid()) + name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

TEST(MediaGrantsTest, MintsTheKnownToken) {
  // Made by hand from the JWT rules: sorted compact claims, HMAC-SHA256 over "header.claims".
  const MediaTokenClaims claims{"call-1", "7f0c", "Алиса", kNow, kNow + std::chrono::hours(6)};
  EXPECT_EQ(
      mint_media_token(kKey, claims),
      "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
      "eyJleHAiOjE3MDAwMjE2MDAsImlzcyI6ImtvcnZlbC10ZXN0IiwibmFtZSI6ItCQ0LvQuNGB0LAiLCJuYmYiOjE3MDAwMDAwMDAs"
      "InN1YiI6IjdmMGMiLCJ2aWRlbyI6eyJyb29tIjoiY2FsbC0xIiwicm9vbUpvaW4iOnRydWV9fQ."
      "HcfdlSOczW2agtoinKko91Uj1d0R-KQhq53tg9i7CE0");
}

TEST(MediaGrantsTest, JoinResultCarriesASignedTokenForTheRoomAndIdentity) {
  // sodium_init answers 1 when the library was already initialised, so only a negative result is a
  // failure.
  ASSERT_GE(sodium_init(), 0);
  const fs::path path = key_file("good", kKey);
  auto grants = MediaGrants::load("wss://127.0.0.1:7443/media", path.string());
  // The file is gone before the first token is made, so the grants must work from the key they
  // read at load.
  fs::remove(path);
  ASSERT_TRUE(grants) << grants.error();

  const struct {
    std::optional<int> bitrate;
    const char* room;
  } cases[] = {{std::nullopt, "call-9"}, {64, "channel-3"}};
  for (const auto& c : cases) {
    // Half a second past kNow: the token's times are whole seconds, not rounded up.
    auto answer =
        grants->join_result(c.room, "user-1", "Борис", c.bitrate, kNow + std::chrono::milliseconds(500));
    ASSERT_TRUE(answer) << answer.error();
    const json result = json::parse(*answer);
    EXPECT_EQ(result.at("url"), "wss://127.0.0.1:7443/media");
    EXPECT_EQ(result.contains("channel"), c.bitrate.has_value()) << *answer;
    if (c.bitrate) {
      EXPECT_EQ(result.at("channel"), (json{{"bitrate", *c.bitrate}}));
    }

    const Token token = read_token(result.at("token").get<std::string>(), kKey);
    EXPECT_TRUE(token.signature_ok) << c.room;
    EXPECT_EQ(token.header, (json{{"alg", "HS256"}, {"typ", "JWT"}}));
    EXPECT_EQ(token.claims, (json{{"iss", "korvel-test"},
                                  {"sub", "user-1"},
                                  {"name", "Борис"},
                                  {"nbf", 1700000000},
                                  {"exp", 1700000000 + 6 * 3600},
                                  {"video", {{"room", c.room}, {"roomJoin", true}}}}));
    // The same token must fail under a different key; otherwise a check that accepts everything
    // would pass above.
    EXPECT_FALSE(read_token(result.at("token").get<std::string>(), "another key").signature_ok);
  }
}

TEST(MediaGrantsTest, RefusesWhatCannotGrant) {
  const fs::path good = key_file("ok", "k");
  const fs::path empty = key_file("empty", "");
  // One byte over the limit, the smallest size that must be refused.
  const fs::path large = key_file("large", std::string(kMaxMediaKeyBytes + 1, 'k'));
  const struct {
    std::string url;
    fs::path file;
    const char* error_has;
  } loads[] = {
      {"https://127.0.0.1:7443", good, "wss://"},
      {"wss://", good, "wss://"},
      {"wss://127.0.0.1:7443", good.string() + ".missing", "cannot read"},
      {"wss://127.0.0.1:7443", empty, "empty"},
      {"wss://127.0.0.1:7443", large, "more than"},
  };
  // Each row breaks one thing: the URL rows use the readable key file, and the file rows use a
  // valid URL. The error is matched by a fragment, so its full wording may change.
  for (const auto& c : loads) {
    auto grants = MediaGrants::load(c.url, c.file.string());
    ASSERT_FALSE(grants) << c.url << " " << c.file;
    EXPECT_NE(grants.error().find(c.error_has), std::string::npos) << grants.error();
  }
  // A key of a single byte loads, so there is no minimum length beyond not being empty.
  auto grants = MediaGrants::load("wss://127.0.0.1:7443", good.string());
  ASSERT_TRUE(grants) << grants.error();
  for (const fs::path& p : {good, empty, large})
    fs::remove(p);

  EXPECT_FALSE(grants->join_result("", "user-1", "Борис"));
  EXPECT_FALSE(grants->join_result("call-1", "", "Борис"));
  // A name that is no UTF-8 is carried replaced, never thrown on.
  EXPECT_TRUE(grants->join_result("call-1", "user-1", "\xff\xfe"));
}

}  // namespace
}  // namespace korvel::fake
