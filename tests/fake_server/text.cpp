/*
 * Makes random identifiers and handles text for the fake server without depending on the locale.
 * The random functions fill a byte buffer first and then share one hex writer with the plain hex
 * conversion, so their output has the same lowercase form. The other functions work on bytes and
 * leave those outside ASCII as they are. No state is kept between calls.
 */
#include "fake_server/text.hpp"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace korvel::fake {
namespace {

// RAND_bytes takes an int and returns 1 only on success. The fallback overwrites the whole buffer,
// keeping the low byte of each value drawn.
void fill_random(std::uint8_t* out, std::size_t n) {
  if (RAND_bytes(out, static_cast<int>(n)) == 1) return;
  // The system generator failing is not worth failing a test run for: these are test identifiers.
  std::random_device device;
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::uint8_t>(device());
}

// Appends to what is already there, high half first: the byte 0xAF becomes "af".
void append_hex(std::string& out, const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
}

}  // namespace

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The explicit range leaves the bytes of multi-byte UTF-8 characters untouched, whatever the
    // locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The result has two characters for each byte asked for: 16 gives 32 characters, 0 gives an empty
// string.
std::string random_hex(std::size_t bytes) {
  std::vector<std::uint8_t> raw(bytes);
  fill_random(raw.data(), raw.size());
  std::string out;
  append_hex(out, raw.data(), raw.size());
  return out;
}

std::string hex_of(std::string_view bytes) {
  std::string out;
  append_hex(out, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return out;
}

std::string random_uuid_v4() {
  std::array<std::uint8_t, 16> b{};
  fill_random(b.data(), b.size());
  // Only the high half is replaced: 0xAB becomes 0x4B, so the third group starts with 4. The next
  // line fixes the top two bits, so 0xFF becomes 0xBF and the fourth group starts with 8, 9, a or
  // b.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string out;
  // Group sizes in bytes. They must add up to the 16 bytes of the array, since the loop below
  // reads by them without a further check.
  static constexpr std::array<std::size_t, 5> kGroups{4, 2, 2, 2, 6};
  std::size_t at = 0;
  for (std::size_t g = 0; g < kGroups.size(); ++g) {
    if (g != 0) out += '-';
    append_hex(out, b.data() + at, kGroups[g]);
    at += kGroups[g];
  }
  return out;
}

std::size_t code_points(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) {
    // Continuation bytes have the bit form 10xxxxxx and are skipped, so "Ёж" with its four bytes
    // counts as 2.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string_view trim_blank(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = text.find_first_not_of(kBlank);
  // Blank or empty text ends here, so the search from the end below is sure to find a character.
  // For " a b " the positions are 1 and 3, which gives the three characters "a b". The result
  // points into the caller's text and must not outlive it.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace korvel::fake
