/*
 * Converts between bytes and padded Base64 through lookup tables, and can use several threads once
 * a body reaches 1 MiB. Both directions work alike: over_slices() hands runs of whole groups to
 * encode_groups() or decode_groups(), and the calling function then handles the last, partial
 * group itself. Three bytes always match four characters, so each slice knows its place in the
 * output and writes to a range of its own without a lock. The only state the slices change
 * together is the flag that records a failure.
 */
#include "shell/chromium/base64.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace korvel::shell::chromium {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Below this a body is encoded or decoded on the calling thread: starting threads would cost more.
constexpr std::size_t kParallelFrom = std::size_t{1} << 20;
constexpr unsigned kMaxThreads = 4;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table)
    v = kInvalid;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}
constexpr auto kDecode = make_decode_table();

// Two output characters per 12 input bits.
struct PairTable {
  // Index 2 * v holds the characters for the 12-bit value v: its upper six bits pick the first,
  // its lower six the second.
  std::array<char, 4096 * 2> chars{};
  constexpr PairTable() {
    for (std::size_t i = 0; i < 4096; ++i) {
      chars[2 * i] = kAlphabet[i >> 6];
      chars[2 * i + 1] = kAlphabet[i & 63];
    }
  }
};
constexpr PairTable kPairs;

std::uint32_t byte_at(const unsigned char* p, std::size_t k) {
  return static_cast<std::uint32_t>(p[k]);
}

// Whole groups of three bytes only.
void encode_groups(const unsigned char* in, std::size_t groups, char* out) {
  for (std::size_t g = 0; g < groups; ++g, in += 3, out += 4) {
    // "Man" gives n = 0x4D616E; the upper half 0x4D6 looks up "TW" and the lower half 0x16E "Fu".
    const std::uint32_t n = byte_at(in, 0) << 16 | byte_at(in, 1) << 8 | byte_at(in, 2);
    const char* hi = &kPairs.chars[2 * (n >> 12)];
    const char* lo = &kPairs.chars[2 * (n & 0xFFF)];
    out[0] = hi[0];
    out[1] = hi[1];
    out[2] = lo[0];
    out[3] = lo[1];
  }
}

// Whole groups of four characters without padding; false at the first character outside the alphabet.
bool decode_groups(const unsigned char* in, std::size_t groups, char* out) {
  for (std::size_t g = 0; g < groups; ++g, in += 4, out += 3) {
    const std::uint32_t a = kDecode[in[0]], b = kDecode[in[1]], c = kDecode[in[2]], d = kDecode[in[3]];
    // "=" is not in the alphabet, so padding anywhere before the last group is refused here as
    // well.
    if ((a | b | c | d) & 0x80) return false;  // only kInvalid has the high bit
    const std::uint32_t n = a << 18 | b << 12 | c << 6 | d;
    out[0] = static_cast<char>(n >> 16);
    out[1] = static_cast<char>(n >> 8 & 0xFF);
    out[2] = static_cast<char>(n & 0xFF);
  }
  return true;
}

// Runs `work(first_group, group_count)` over `groups` in a few contiguous slices; all slices must succeed.
template <class Work>
bool over_slices(std::size_t groups, std::size_t group_bytes, Work work) {
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = groups * group_bytes < kParallelFrom ? 1 : std::min(kMaxThreads, hardware);
  if (threads <= 1) return work(0, groups);
  // Rounded up, so the last slice takes what is left: 400,001 groups on four threads give three
  // slices of 100,001 and one of 99,998.
  const std::size_t per = (groups + threads - 1) / threads;
  std::atomic<bool> ok = true;
  // Declared after ok, so that if starting a thread throws, the helpers already running are joined
  // before ok goes away.
  std::vector<std::jthread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    const std::size_t first = std::min(groups, per * t);
    const std::size_t count = std::min(per, groups - first);
    helpers.emplace_back([&ok, &work, first, count] {
      if (!work(first, count)) ok = false;
    });
  }
  if (!work(0, std::min(per, groups))) ok = false;
  // This must come before ok is read, or a slice still running could fail unseen.
  helpers.clear();  // joins
  return ok;
}

}  // namespace

void base64_encode_into(std::string_view bytes, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t groups = bytes.size() / 3;
  over_slices(groups, 3, [in, out](std::size_t first, std::size_t count) {
    encode_groups(in + first * 3, count, out + first * 4);
    return true;
  });
  const std::size_t left = bytes.size() - groups * 3;
  if (left == 0) return;
  in += groups * 3;
  out += groups * 4;
  // One or two bytes are left, placed as if zero bits followed: a lone "M" gives n = 0x4D0000 and
  // the text "TQ==".
  std::uint32_t n = byte_at(in, 0) << 16;
  if (left == 2) n |= byte_at(in, 1) << 8;
  out[0] = kAlphabet[n >> 18 & 63];
  out[1] = kAlphabet[n >> 12 & 63];
  out[2] = left == 2 ? kAlphabet[n >> 6 & 63] : '=';
  out[3] = '=';
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.resize(base64_encoded_size(bytes.size()));
  base64_encode_into(bytes, out.data());
  return out;
}

bool base64_decode_append(std::string_view text, std::string& out) {
  if (text.size() % 4 != 0) return false;
  if (text.empty()) return true;
  // The size is a multiple of four and not zero here, so text.size() - 2 stays in range.
  const std::size_t pad = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t whole = text.size() / 4 - (pad ? 1 : 0);
  const std::size_t start = out.size();
  // Eight characters ending in one "=" give one whole group and a pad of 1, so 3 + 2 = 5 bytes are
  // added.
  out.resize(start + whole * 3 + (pad ? 3 - pad : 0));
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  // Taken after the resize, which may move the string's memory.
  char* to = out.data() + start;
  const bool body_ok = over_slices(whole, 4, [in, to](std::size_t first, std::size_t count) {
    return decode_groups(in + first * 4, count, to + first * 3);
  });
  if (!body_ok) return false;
  if (pad == 0) return true;
  // The last group: two or three characters of the alphabet, then the padding.
  const unsigned char* last = in + whole * 4;
  std::uint32_t n = 0;
  for (std::size_t k = 0; k < 4 - pad; ++k) {
    const std::uint8_t v = kDecode[last[k]];
    if (v == kInvalid) return false;
    n |= static_cast<std::uint32_t>(v) << (18 - 6 * k);
  }
  char* tail = to + whole * 3;
  tail[0] = static_cast<char>(n >> 16 & 0xFF);
  if (pad == 1) tail[1] = static_cast<char>(n >> 8 & 0xFF);
  return true;
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string out;
  if (!base64_decode_append(text, out)) return std::nullopt;
  return out;
}

}  // namespace korvel::shell::chromium
