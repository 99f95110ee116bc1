/*
 * Checks the update feed's JSON and the decoder for minisign public keys. The feed tests work on
 * the values built into the program, while the key tests make their own key files. For those,
 * key_bytes supplies the raw key, base64 encodes it as the second line below a comment, and the
 * whole file is then encoded once more. The decoder has to undo both layers and name the first
 * thing that is wrong.
 */
#include "app/config/update_feed.hpp"

#include <gtest/gtest.h>

#include "app/config/build_settings.hpp"
#include "app/config/minisign_key.hpp"

namespace korvel::app {
namespace {

TEST(UpdateFeed, HasExactlyTheFourSettings) {
  // The build's macros are string literals, so the compiler joins them with their neighbours and
  // the expectation follows the build's settings. The comparison is exact, including key order and
  // the absence of spaces.
  EXPECT_EQ(update_feed_json(), "{\"endpoints\":[\"https://" KORVEL_BUILD_CHAT_HOST
                                "/updates/windows/latest.json\"],"
                                "\"pubkey\":\"" KORVEL_BUILD_UPDATE_PUBKEY
                                "\","
                                "\"requireSignedVersion\":true,"
                                "\"windows\":{\"installMode\":\"passive\"}}");
}

TEST(UpdateFeed, BuiltInKeyIsAMinisignPublicKeyFile) {
  // 152 Base64 characters stand for 112 to 114 bytes, depending on the padding. This is the whole
  // key file in encoded form, not just the key.
  EXPECT_EQ(kUpdateFeed.pubkey.size(), 152u);
  auto key = decode_minisign_public_key(kUpdateFeed.pubkey);
  ASSERT_TRUE(key) << key.error();
  EXPECT_TRUE(key->comment.starts_with("minisign public key")) << key->comment;
}

// Packs three bytes into 24 bits and cuts them into four 6-bit digits, writing = where input bytes
// are missing. "Ed" is 0x45 0x64, which gives the digits 17, 22 and 16 and so "RWQ=".
std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the
    // neighbouring bits.
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

std::string unpadded(std::string text) {
  while (text.ends_with('='))
    text.pop_back();
  return text;
}

// "Ed", key id 01..08, key bytes 0x20..0x3F.
std::string key_bytes(std::string_view algorithm = "Ed") {
  std::string bytes(algorithm);
  for (int i = 1; i <= 8; ++i)
    bytes += static_cast<char>(i);
  for (int i = 0; i < 32; ++i)
    bytes += static_cast<char>(0x20 + i);
  return bytes;
}

TEST(MinisignKey, ReadsIdAndKey) {
  // Both line endings must give the same comment, without the leading "untrusted comment: " and
  // without a stray carriage return.
  for (std::string_view newline : {"\n", "\r\n"}) {
    std::string file = "untrusted comment: minisign public key 0807060504030201" + std::string(newline) +
                       base64(key_bytes()) + std::string(newline);
    auto key = decode_minisign_public_key(base64(file));
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(key->comment, "minisign public key 0807060504030201");
    EXPECT_EQ(key->key_id, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(key->key[0], 0x20);
    EXPECT_EQ(key->key[31], 0x3F);
  }
}

TEST(MinisignKey, RefusesMalformedFiles) {
  const std::string comment = "untrusted comment: k\n";
  const std::string good_line = base64(key_bytes()) + "\n";
  struct Case {
    std::string name;
    std::string input;  // the Base64 text handed over
    std::string_view error;
  };
  // Each input breaks one rule. The unpadded row uses "kk" because its file is then 22 + 57 = 79
  // bytes, which needs padding to strip; a single k would give 78, a multiple of three. The binary
  // row passes a length because a plain "\0" literal would make an empty string. Empty input is
  // valid Base64 for an empty file, so the complaint is about the comment.
  const Case cases[] = {
      {"not base64", "not base64!", "the public key is not Base64 text"},
      {"unpadded", unpadded(base64("untrusted comment: kk\n" + good_line)),
       "the public key is not Base64 text"},
      {"binary", base64(comment + std::string("\0", 1) + good_line), "the public-key file is not text"},
      {"no comment", base64(good_line + good_line),
       "the public-key file does not start with an untrusted comment"},
      {"three lines", base64(comment + good_line + "extra\n"), "the public-key file has more than two lines"},
      {"key line not base64", base64(comment + "RW*\n"), "the key line is not Base64 text"},
      {"short key", base64(comment + base64(key_bytes().substr(0, 41)) + "\n"),
       "the key line does not hold a 42-byte key"},
      {"other algorithm", base64(comment + base64(key_bytes("ED")) + "\n"),
       "the key is not an Ed25519 minisign key"},
      {"empty", "", "the public-key file does not start with an untrusted comment"},
  };
  for (const Case& c : cases) {
    auto key = decode_minisign_public_key(c.input);
    ASSERT_FALSE(key) << c.name;
    EXPECT_EQ(key.error(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace korvel::app
