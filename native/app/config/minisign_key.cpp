/*
 * Unwraps a minisign public key from two layers of Base64. The outer layer yields a text whose
 * lines take_line cuts off in turn; the second line is decoded again into raw bytes, which are
 * split into key id and key. The first check that fails ends the decoding with a text naming the
 * problem, so a result exists only when every check has passed.
 */
#include "app/config/minisign_key.hpp"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace korvel::app {
namespace {

constexpr std::string_view kCommentPrefix = "untrusted comment: ";
constexpr std::string_view kSignatureAlgorithm = "Ed";
constexpr std::size_t kKeyBytes = 2 + 8 + 32;

// Strict standard Base64 with padding: any other character, or text after the padding, is an error.
Expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text, std::string_view what) {
  // Four characters give three bytes, and the spare three cover a length that is no multiple of
  // four: a 56-character key line gets 45 bytes, of which 42 are kept.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  int rc = sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                             sodium_base64_VARIANT_ORIGINAL);
  // Given an end pointer, libsodium may stop at a foreign character and still return 0; only
  // comparing the end catches that.
  if (rc != 0 || end != text.data() + text.size()) {
    return fail(std::string(what) + " is not Base64 text");
  }
  bytes.resize(length);
  return bytes;
}

std::string_view take_line(std::string_view& rest) {
  std::size_t nl = rest.find('\n');
  std::string_view line = rest.substr(0, nl);
  rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

Expected<MinisignPublicKey, std::string> decode_minisign_public_key(std::string_view base64_file) {
  auto file = decode_base64(base64_file, "the public key");
  if (!file) return fail(file.error());
  std::string_view rest(reinterpret_cast<const char*>(file->data()), file->size());
  if (std::find(rest.begin(), rest.end(), '\0') != rest.end()) {
    return fail(std::string("the public-key file is not text"));
  }

  std::string_view comment = take_line(rest);
  if (!comment.starts_with(kCommentPrefix)) {
    return fail(std::string("the public-key file does not start with an untrusted comment"));
  }
  std::string_view key_line = take_line(rest);
  // One newline after the key line went with take_line; even a blank line after it is refused.
  if (!rest.empty()) return fail(std::string("the public-key file has more than two lines"));

  auto key = decode_base64(key_line, "the key line");
  if (!key) return fail(key.error());
  if (key->size() != kKeyBytes) return fail(std::string("the key line does not hold a 42-byte key"));
  if (!std::equal(kSignatureAlgorithm.begin(), kSignatureAlgorithm.end(), key->begin())) {
    return fail(std::string("the key is not an Ed25519 minisign key"));
  }

  MinisignPublicKey out;
  out.comment = comment.substr(kCommentPrefix.size());
  std::copy_n(key->begin() + 2, out.key_id.size(), out.key_id.begin());
  std::copy_n(key->begin() + 2 + out.key_id.size(), out.key.size(), out.key.begin());
  return out;
}

}  // namespace korvel::app
